// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/announcer.h"

#include <QWidget>

void Announcer::say(QWidget *where, const QStringList &texts)
{
    where->setAccessibleDescription(texts.join(u' '));
    where->setFocus(Qt::TabFocusReason);
    // Only now, once it has lost the focus: Orca fails on a description that
    // changes under the focus.
    if (holder && holder != where)
        holder->setAccessibleDescription(QString());
    holder = where;
}
