/*
 * Gives the views a clipboard: a process-wide implementation over QClipboard, replaced while a
 * ClipboardOverride lives. Overrides nest: each one remembers the clipboard it replaced and
 * restores it when destroyed, so they must end in reverse order.
 */
#include "ui/app/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace pelumbra::ui {

namespace {

class SystemClipboard : public Clipboard
{
public:
    QString text() const override
    {
        const QClipboard *board = QGuiApplication::clipboard();
        // With no clipboard object, reading gives an empty text and setText does nothing.
        return board ? board->text(QClipboard::Clipboard) : QString();
    }

    void setText(const QString &text) override
    {
        QClipboard *board = QGuiApplication::clipboard();
        if (!board)
            return;
        // Replace everything the clipboard held, then put the one text on it.
        board->clear(QClipboard::Clipboard);
        board->setText(text, QClipboard::Clipboard);
    }
};

Clipboard *g_override = nullptr;

} // namespace

Clipboard &clipboard()
{
    static SystemClipboard system;
    return g_override ? *g_override : system;
}

ClipboardOverride::ClipboardOverride(Clipboard &replacement) : m_previous(g_override)
{
    g_override = &replacement;
}

ClipboardOverride::~ClipboardOverride()
{
    g_override = m_previous;
}

} // namespace pelumbra::ui
