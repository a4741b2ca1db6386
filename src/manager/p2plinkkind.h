#pragma once

namespace pelumbra {

// The two kinds of link handed to external peer-to-peer clients.
enum class P2PLinkKind { Ed2k,
                         BitTorrent };

} // namespace pelumbra
