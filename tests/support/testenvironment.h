#pragma once

#include <QString>

namespace pelumbra::test {

// Points HOME and every XDG_* folder at a fresh temporary folder, so no test ever reads or
// writes the user's own files. Called by the test main before anything else.
void useTemporaryHome();

// The temporary HOME of this test process.
QString temporaryHome();

} // namespace pelumbra::test
