#pragma once

#include <QString>

#include <cstdio>

namespace pelumbra::cli {

// stdout or stderr, written so that a reader going away never stops a download: SIGPIPE is
// ignored (main), and after the first failed write (a closed pipe, a terminal that is gone)
// everything further for that stream is dropped.
class OutputStream
{
public:
    explicit OutputStream(std::FILE *file) : m_file(file) {}

    // Writes and flushes at once.
    void write(const QString &text);
    void writeLine(const QString &text) { write(text + QLatin1Char('\n')); }
    bool isTerminal() const;
    bool isClosed() const { return m_closed; }

private:
    std::FILE *m_file;
    bool m_closed = false;
};

OutputStream &standardOutput();
OutputStream &standardError();

} // namespace pelumbra::cli
