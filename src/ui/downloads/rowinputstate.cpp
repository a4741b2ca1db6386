/*
 * Runs a row's one-line question. open() takes the kind, the starting text and the id from the
 * manager's record; title, message and button texts follow the kind; submit() parses or forwards
 * the answer. A refused answer leaves the question open with `problem` set, and dismiss() closes
 * it. submit() returns false until open() has succeeded.
 */
#include "ui/downloads/rowinputstate.h"

#include "engine/transferrate.h"
#include "manager/downloadmanager.h"
#include "platform/language.h"

#include <utility>

namespace pelumbra::ui {

bool RowInputState::open(const QString &command, const QUuid &id)
{
    // Without a manager, or for an id the manager doesn't know, there is no record, so nothing
    // opens.
    const std::optional<DownloadItem> record = m_manager ? m_manager->item(id) : std::nullopt;
    if (!record)
        return false;
    if (command == QLatin1String("limitSpeed")) {
        m_kind = Kind::SpeedLimit;
        // A transfer without its own limit starts with an empty field, because rateText(0) is
        // empty.
        m_text = rateText(record->choices.speedLimit.value_or(0));
    } else if (command == QLatin1String("changeLink")) {
        m_kind = Kind::Link;
        m_text = record->sourceURL;
    } else {
        return false;
    }
    // The id and problem are reset only after the command is recognised, so an unknown command
    // leaves an open question as it was.
    m_id = id;
    m_problem.clear();
    emit changed();
    return true;
}

QString RowInputState::title() const
{
    switch (m_kind) {
    case Kind::SpeedLimit:
        return translate("RowInput", "Limit Speed");
    case Kind::Link:
        return translate("RowInput", "Change Link");
    case Kind::None:
        break;
    }
    return QString();
}

QString RowInputState::message() const
{
    switch (m_kind) {
    case Kind::SpeedLimit:
        return translate("RowInput", "The most this download may receive per second, shared by its connections, "
                                     "such as 512K or 2M (K = 1024 bytes). Leave it empty for no limit.");
    case Kind::Link:
        return translate("RowInput", "A new address for the same file. The downloaded data is kept when the new "
                                     "address serves the same file; otherwise the download starts again.");
    case Kind::None:
        break;
    }
    return QString();
}

QString RowInputState::acceptTitle() const
{
    return m_kind == Kind::Link ? translate("RowInput", "Change") : translate("RowInput", "Set Limit");
}

QString RowInputState::cancelTitle() const
{
    return translate("RowInput", "Cancel");
}

bool RowInputState::submit(const QString &answer)
{
    if (!m_manager || m_kind == Kind::None)
        return false;
    if (m_kind == Kind::SpeedLimit) {
        const auto parsed = rateFromField(answer);
        // A parse failure keeps the question open with the reason shown, so the user can correct
        // the text.
        if (const QString *why = std::get_if<QString>(&parsed)) {
            m_problem = *why;
            emit changed();
            return false;
        }
        m_manager->setSpeedLimit(m_id, std::get<qint64>(parsed));
    } else {
        // The manager returns an empty string when it takes the link, otherwise the reason it
        // refused it.
        const QString why = m_manager->changeLink(m_id, answer);
        if (!why.isEmpty()) {
            m_problem = why;
            emit changed();
            return false;
        }
    }
    dismiss();
    return true;
}

void RowInputState::dismiss()
{
    // Closing an already closed question emits nothing.
    if (m_kind == Kind::None)
        return;
    m_kind = Kind::None;
    m_problem.clear();
    emit changed();
}

std::variant<qint64, QString> RowInputState::rateFromField(const QString &text)
{
    const QString trimmed = text.trimmed();
    // An empty field means no limit, which the manager gets as 0.
    if (trimmed.isEmpty())
        return qint64(0);
    return parseTransferRate(trimmed);
}

QString RowInputState::rateText(qint64 bytesPerSecond)
{
    if (bytesPerSecond <= 0)
        return QString();
    // The largest suffix that keeps the number whole, so the text reads back to the same limit.
    for (const auto &[size, suffix] : {std::pair{qint64(1) << 30, u'G'}, {qint64(1) << 20, u'M'}, {qint64(1) << 10, u'K'}}) {
        if (bytesPerSecond % size == 0)
            return QString::number(bytesPerSecond / size) + suffix;
    }
    return QString::number(bytesPerSecond);
}

} // namespace pelumbra::ui
