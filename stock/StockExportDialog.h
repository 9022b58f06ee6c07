// The export dialogs of the remark stock: Formhozon2 on screen ②, Formhozon on screen ①.
// Each proposes a dated file in the application folder, appends the stock to the chosen
// file as one quoted block in code page 932, and then empties the stock.
#pragma once

#include "shell/core/ProgramState.h"

#include <QColor>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kotopal {

class TextBox;
class Workbench;

class StockExportDialog : public QWidget {
    Q_OBJECT
public:
    // The dialog's load: on top, centred, today's name, a copy of the stock.
    void Form_Load();
    void Command1_Click();

protected:
    QLabel *Label1 = nullptr;        // 保存場所と保存するファイル名
    TextBox *Text1 = nullptr;        // the path that is written
    QLabel *Label2 = nullptr;        // ファイル名
    QLineEdit *Text3 = nullptr;      // the proposed name, for display only
    QPushButton *Command1 = nullptr; // 保存
    TextBox *Text2 = nullptr;        // the stock as it stood when the dialog opened
    // Beyond the design: says that the file is written readable while a protected class is on
    // screen ③ (its remarks may be in the stock).
    QLabel *clearNote = nullptr;

    StockExportDialog(Workbench &bench, ScreenId source, QColor pathColour);

private:
    Workbench &bench_;
    ScreenId source_;
};

// Screen ②'s dialog: empties screen ②'s stock only.
class Formhozon2 final : public StockExportDialog {
    Q_OBJECT
public:
    explicit Formhozon2(Workbench &bench);
};

// Screen ①'s dialog: empties the stocks of both example screens.
class Formhozon final : public StockExportDialog {
    Q_OBJECT
public:
    explicit Formhozon(Workbench &bench);
};

} // namespace kotopal
