#pragma once

#include <QString>

namespace pelumbra::ui {

// The little of the clipboard the views need: read its plain text, and replace whatever it
// holds with one plain text.
class Clipboard
{
public:
    virtual ~Clipboard() = default;
    // Empty when the clipboard holds no text.
    virtual QString text() const = 0;
    virtual void setText(const QString &text) = 0;
};

// The clipboard the views use: the desktop's (QClipboard), unless a test put another in place.
Clipboard &clipboard();

// Makes the views use `replacement` while it lives (tests).
class ClipboardOverride
{
public:
    explicit ClipboardOverride(Clipboard &replacement);
    ~ClipboardOverride();
    ClipboardOverride(const ClipboardOverride &) = delete;
    ClipboardOverride &operator=(const ClipboardOverride &) = delete;

private:
    Clipboard *m_previous;
};

} // namespace pelumbra::ui
