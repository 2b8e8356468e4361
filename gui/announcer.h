// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPointer>
#include <QStringList>

class QWidget;

// How Velnor makes a screen reader say something. Qt 6.4 has no announcement
// event, and Qt 6.8's is no better here: Orca speaks an announcement over
// whatever it is saying, such as the control that has just taken the focus,
// and one made before the window is shown is lost. Orca ignores changes to
// the texts of labels that lack the focus, and to any text of the control
// that has it. What it does read is the description of a control as that
// control takes the focus. So say() puts the message on a control as its
// description, moves the focus there, and takes the last message off the
// control that carried it, so nothing stale is read later. It must be called
// before the control that has the focus is disabled, or Qt would move the
// focus on first.
class Announcer {
public:
    void say(QWidget *where, const QStringList &texts);

private:
    QPointer<QWidget> holder;
};
