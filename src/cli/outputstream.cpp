/*
 * Writes text to a C stream in the locale's 8-bit encoding and flushes it at once. The first write
 * error marks the stream closed for good.
 */
#include "cli/outputstream.h"

#include <unistd.h>

namespace pelumbra::cli {

void OutputStream::write(const QString &text)
{
    if (m_closed || text.isEmpty())
        return;
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_file);
    std::fflush(m_file);
    // clearerr resets the FILE's flag, but m_closed drops all later writes.
    if (std::ferror(m_file)) {
        m_closed = true;
        std::clearerr(m_file);
    }
}

bool OutputStream::isTerminal() const
{
    return !m_closed && ::isatty(fileno(m_file)) == 1;
}

OutputStream &standardOutput()
{
    static OutputStream stream(stdout);
    return stream;
}

OutputStream &standardError()
{
    static OutputStream stream(stderr);
    return stream;
}

} // namespace pelumbra::cli
