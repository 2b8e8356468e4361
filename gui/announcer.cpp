// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/announcer.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QLabel>
#include <QWidget>

namespace {

constexpr bool uses_notice = QT_VERSION < QT_VERSION_CHECK(6, 8, 0);

QAccessibleInterface *accessible_for(const QString &class_name, QObject *object)
{
    if (class_name != QLatin1String("QWidget") || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (widget->objectName() == QLatin1String("announcer_bar"))
        return new QAccessibleWidget(widget, QAccessible::StatusBar);
    if (widget->objectName() == QLatin1String("announcer_notice"))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}

} // namespace

Announcer::Announcer(QWidget *window) : window(window)
{
    // After QApplication, or Qt does not ask the factory.
    static const bool factory_installed = (QAccessible::installFactory(accessible_for), true);
    Q_UNUSED(factory_installed);
    bar = new QWidget(window);
    bar->setObjectName(QStringLiteral("announcer_bar"));
    bar->setGeometry(0, 0, 1, 1);
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (!uses_notice)
        return;
    notice = new QWidget(bar);
    notice->setObjectName(QStringLiteral("announcer_notice"));
    notice->setGeometry(2, 0, 1, 1);
    notice_text = new QLabel(notice);
    notice_text->setTextFormat(Qt::PlainText);
    notice_text->setGeometry(0, 0, 0, 0);
    notice->hide();
    window->installEventFilter(this);
}

void Announcer::say(QWidget *where, const QStringList &texts)
{
    const QString text = texts.join(u' ');
    if (uses_notice) {
        where->setFocus(Qt::TabFocusReason);
        notice->hide();
        notice_text->setText(text);
        pending = true;
        if (window->isActiveWindow())
            show_notice();
        return;
    }
    where->setAccessibleDescription(text);
    where->setFocus(Qt::TabFocusReason);
    // Only now, once it has lost the focus: Orca fails on a description that
    // changes under the focus.
    if (holder && holder != where)
        holder->setAccessibleDescription(QString());
    holder = where;
}

void Announcer::recap(const QStringList &texts)
{
    bar->setAccessibleName(texts.join(u' '));
}

bool Announcer::eventFilter(QObject *object, QEvent *event)
{
    // A notification shown before the window is lost, or read before the
    // window and the control that has the focus. The window hears that it is
    // active before its control takes the focus, so the notification waits a
    // turn more, for what the control does then.
    if (object == window && event->type() == QEvent::WindowActivate && pending)
        QMetaObject::invokeMethod(
            this,
            [this] {
                QMetaObject::invokeMethod(this, &Announcer::show_notice, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    return false;
}

void Announcer::show_notice()
{
    if (!pending)
        return;
    pending = false;
    notice->show();
}
