#pragma once

#include "ui/app/clipboard.h"

namespace pelumbra::test {

// A clipboard of the test's own, put in place of the desktop's while it lives.
class FakeClipboard : public ui::Clipboard
{
public:
    explicit FakeClipboard(const QString &text = QString()) : m_text(text), m_override(*this) {}

    QString text() const override { return m_text; }
    void setText(const QString &text) override
    {
        m_text = text;
        ++writes;
    }

    int writes = 0;

private:
    QString m_text;
    ui::ClipboardOverride m_override;
};

} // namespace pelumbra::test
