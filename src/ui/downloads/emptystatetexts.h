#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace pelumbra::ui {

// The two lines of the empty state, in the interface language; the same whatever filter is on.
class EmptyStateTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString message READ message NOTIFY textsChanged)

public:
    explicit EmptyStateTexts(QObject *parent = nullptr);

    QString title() const;
    QString message() const;

signals:
    void textsChanged();
};

} // namespace pelumbra::ui
