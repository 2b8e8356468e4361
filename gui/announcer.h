// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QLabel;
class QWidget;

// How Velnor makes a screen reader present something, in speech and on a
// braille display.
//
// say() moves the focus to the control where the player goes on. Orca reads
// a control's description as it takes the focus, so on the Qt releases whose
// Orca also brailles it after the control, the message is that description;
// it is taken off the control that carried the last one once the focus has
// left there, so nothing stale is read later. say() must be called before the
// control that has the focus is disabled, or Qt would move the focus on first.
//
// The Orca of Qt 6.4's Debian brailles no description. There the message is
// the text of a notification that shows once the focus has moved: Orca speaks
// it after the control and flashes it on the display. Held until the window is
// active, it shows once the control has told of itself, so that nothing it
// tells then takes its place on the display. It sits in the status bar, so
// Orca speaks no role word before it. Nothing of either is painted.
// No description is set there, or the message would be spoken twice.
//
// recap() names the window's status bar, which Orca reads, on every release,
// when the player asks for it (Orca+Enter on the keypad, twice): the way to
// hear the question again without moving the focus. The bar takes one pixel,
// unpainted, since Orca leaves out what has no size; the notification sits a
// pixel away from it, since Orca reads what touches the bar as part of it.
class Announcer : public QObject {
public:
    explicit Announcer(QWidget *window);

    void say(QWidget *where, const QStringList &texts);
    void recap(const QStringList &texts);

    QWidget *bar;
    // Only on the releases that use them: the notification in the status bar,
    // and its text.
    QWidget *notice = nullptr;
    QLabel *notice_text = nullptr;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void show_notice();

    QWidget *window;
    QPointer<QWidget> holder;
    bool pending = false;
};
