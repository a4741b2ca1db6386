/*
 * Holds at most one pending question with its command; confirm and dismiss both leave it not
 * pending.
 */
#include "ui/downloads/confirmationstate.h"

namespace pelumbra::ui {

void ConfirmationState::ask(const QString &title, const QString &message, const QString &confirmTitle,
                            const QString &keepTitle, std::function<void()> command)
{
    m_title = title;
    m_message = message;
    m_confirmTitle = confirmTitle;
    m_keepTitle = keepTitle;
    m_command = std::move(command);
    emit changed();
}

void ConfirmationState::confirm()
{
    // Taking the command out before running it means pending reads false while it runs, and a
    // nested confirm finds nothing to run again.
    const std::function<void()> command = std::exchange(m_command, {});
    emit changed();
    if (command)
        command();
}

void ConfirmationState::dismiss()
{
    if (!m_command)
        return;
    m_command = {};
    emit changed();
}

} // namespace pelumbra::ui
