#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "ui/downloads/mainviewstate.h"

namespace pelumbra::ui {

// The texts of the add panel and its drop handling, over one window's view state (which
// holds the text field and the drop highlight). The primary action is the view's `addURL()`.
class AddPanelModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pelumbra::ui::MainViewState *view READ view WRITE setView NOTIFY viewChanged REQUIRED)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY textsChanged)
    // "Paste & Download" while the field holds only blanks, otherwise "Add Download".
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY textsChanged)
    Q_PROPERTY(QString primarySymbol READ primarySymbol NOTIFY textsChanged)
    Q_PROPERTY(QString hintText READ hintText NOTIFY textsChanged)
    // "2 active files" while the manager runs transfers; empty when it runs none.
    Q_PROPERTY(QString activeFilesText READ activeFilesText NOTIFY textsChanged)
    // The "More options" disclosure and its checksum field.
    Q_PROPERTY(QString moreOptionsTitle READ moreOptionsTitle NOTIFY textsChanged)
    Q_PROPERTY(QString checksumLabel READ checksumLabel NOTIFY textsChanged)
    Q_PROPERTY(QString checksumPlaceholder READ checksumPlaceholder NOTIFY textsChanged)
    // ... and its referrer, user agent and header fields.
    Q_PROPERTY(QString referrerLabel READ referrerLabel NOTIFY textsChanged)
    Q_PROPERTY(QString referrerPlaceholder READ referrerPlaceholder NOTIFY textsChanged)
    Q_PROPERTY(QString userAgentLabel READ userAgentLabel NOTIFY textsChanged)
    Q_PROPERTY(QString userAgentPlaceholder READ userAgentPlaceholder NOTIFY textsChanged)
    Q_PROPERTY(QString headersLabel READ headersLabel NOTIFY textsChanged)
    Q_PROPERTY(QString headersPlaceholder READ headersPlaceholder NOTIFY textsChanged)
    // The formats a drop may carry.
    Q_PROPERTY(QStringList dropFormats READ dropFormats CONSTANT)

public:
    explicit AddPanelModel(QObject *parent = nullptr);

    MainViewState *view() const { return m_view; }
    void setView(MainViewState *view);

    QString placeholder() const;
    QString primaryTitle() const;
    QString primarySymbol() const;
    QString hintText() const;
    QString activeFilesText() const;
    QStringList dropFormats() const;
    QString moreOptionsTitle() const;
    QString checksumLabel() const;
    QString checksumPlaceholder() const;
    QString referrerLabel() const;
    QString referrerPlaceholder() const;
    QString userAgentLabel() const;
    QString userAgentPlaceholder() const;
    QString headersLabel() const;
    QString headersPlaceholder() const;

    // A drop onto the panel: the first dropped URL (or link text) goes to the manager's `add`;
    // dropped text of several lines adds each line's link (or is refused with a message when a
    // line is not one). The text field is left alone. False when the drop carries nothing to add.
    Q_INVOKABLE bool drop(const QList<QUrl> &urls, const QString &text);
    // A drag carrying a link or text is over the panel (true) or has left it (false).
    Q_INVOKABLE void setDropTargeted(bool targeted);

signals:
    void viewChanged();
    void textsChanged();

private:
    bool fieldIsBlank() const;

    QPointer<MainViewState> m_view;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace pelumbra::ui
