// The composition tools under the remark stock of screens ① and ②: "⑤ コピー",
// "左の全文削除", "今の文を消す", "⑥ 保存とコピー", and on screen ① the hint rotation's
// tick. The screens lay the buttons out; attachStockTools gives them their work.
#pragma once

#include "stock/StockExportDialog.h"

#include <QObject>
#include <QPointer>

class QPushButton;
class QTimer;

namespace kotopal {

class ExampleScreen;

// The controls of an example screen that the stock tools give their work to.
struct StockControls {
    QPushButton *copy = nullptr;          // Command1, ⑤ コピー
    QPushButton *deleteAll = nullptr;     // Command2, 左の全文削除
    QPushButton *deleteCurrent = nullptr; // Command3, 今の文を消す
    QPushButton *saveAndCopy = nullptr;   // Command4, ⑥ 保存とコピー
    QTimer *hintTimer = nullptr;          // Timer2, screen ①'s hint rotation (null on ②)
};

class StockTools : public QObject {
    Q_OBJECT
public:
    StockTools(ExampleScreen &screen, const StockControls &controls);

    ExampleScreen &screen() const { return screen_; }

    void Command1_Click(); // ⑤ コピー
    void Command2_Click(); // 左の全文削除
    void Command3_Click(); // 今の文を消す
    void Command4_Click(); // ⑥ 保存とコピー
    void Timer2_Timer();   // screen ①'s hint rotation

    // The export dialog opened last by "⑥ 保存とコピー", while it stands.
    StockExportDialog *exportDialog() const { return exportDialog_; }

private:
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QTimer *Timer2 = nullptr; // screen ① only

private:
    void openExportDialog();

    ExampleScreen &screen_;
    QPointer<StockExportDialog> exportDialog_;
};

// Connects the four buttons (and on screen ① the hint timer) of `screen` to their work,
// and offers "⑥ 保存とコピー" on screen ① too. Call once, before the screen's load.
StockTools *attachStockTools(ExampleScreen &screen, const StockControls &controls);
// The tools attached to `screen`, or nullptr.
StockTools *stockToolsOf(const ExampleScreen &screen);

} // namespace kotopal
