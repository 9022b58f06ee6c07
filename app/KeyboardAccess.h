// The screens without a mouse: Tab order in reading order, keys for the main buttons (given
// so that no menu's key is taken), and the example pane's keyboard composition: a selection
// made with Shift and the arrow keys goes into 選択所見文 with Enter, as a drag puts it there.
#pragma once

#include <QKeySequence>
#include <QList>

class QAbstractButton;
class QWidget;

namespace kotopal {

class Form1;
class Form2;
class FrmHiper;

void enableKeyboardAccess(Form1 &screen);
void enableKeyboardAccess(Form2 &screen);
void enableKeyboardAccess(FrmHiper &screen);

// Chains the focus through `order` (widgets that cannot take the focus are skipped by Qt).
void setTabOrderChain(const QList<QWidget *> &order);

// Gives `button` the key `key` and says so in its accessible description and tooltip.
void giveKey(QAbstractButton *button, const QKeySequence &key);

} // namespace kotopal
