// What the three work screens share: the selected-remark box, the hidden edit menu whose
// keys win over the text boxes' own, the exit on the window system's close, fmypath.
#pragma once

#include "shell/TextBox.h"
#include "shell/core/ProgramState.h"
#include "shell/core/SwitchTable.h"

#include <QMainWindow>

class QMenu;
class QAction;
class QPushButton;

namespace kotopal {

class Workbench;
struct Services;

class WorkScreen : public QMainWindow {
    Q_OBJECT
public:
    WorkScreen(Workbench &bench, ScreenId id);
    ~WorkScreen() override;

    ScreenId screenId() const { return id_; }
    Workbench &bench() const { return bench_; }
    Services &services() const;

    // The window's load: runs once, after construction, before the screen is first shown.
    virtual void Form_Load() {}
    // Makes the application folder current and returns it.
    QString fmypath();

    // The selected-remark box (選択所見文): its text, a new one, a fragment put in at its
    // caret (replacing its selection), and its selection collapsed.
    QString selectedRemark() const;
    void setSelectedRemark(const QString &text);
    void insertIntoSelectedRemark(const QString &fragment);
    void collapseSelectedRemark();
    // Gives the selected-remark box the keyboard focus, with `length` characters from `start`
    // selected (none: the caret where it is).
    void focusSelectedRemark(qsizetype start = -1, qsizetype length = 0);

protected:
    TextBox *Text3 = nullptr; // selected-remark box

public:
    // The area under the menu bar that holds the controls at their design positions.
    QWidget *body() const { return body_; }
    // Sizes the screen so that its area under the menu bar is `width` x `height` twips.
    void setBodySizeTwips(int width, int height);

protected:
    // The hidden "編集(&E)" menu. Subclasses give the items their work.
    QMenu *mnuEDIT = nullptr;
    QAction *mnuCUT = nullptr;
    QAction *mnuCOPY = nullptr;
    QAction *mnuPASTE = nullptr;

public:
    virtual void mnuCUT_Click() {}
    virtual void mnuCOPY_Click() {}
    virtual void mnuPASTE_Click() {}

    // Set by the workbench while the program ends: closing is then allowed.
    void allowClose() { closing_ = true; }

    // 文字を大きく: the screen's text boxes a step larger than the system's text size.
    bool largerText() const { return largerText_; }
    void setLargerText(bool on);

Q_SIGNALS:
    // The selected-remark box's text changed, by typing or by any command.
    void selectedRemarkChanged();

protected:
    // Sets the fonts of the screen's boxes whose text scrolls (so that a larger font is never
    // cut) from their design sizes: the system's text size (systemTextScale()), a step larger
    // with largerText(). Called when the system's font or largerText() changes.
    virtual void applyTextSize() {}
    void changeEvent(QEvent *e) override;

    // Cuts every connection from the screen's controls to the screen itself. Each screen
    // class that connects its controls to its own members calls this first in its destructor:
    // while Qt deletes the controls afterwards, a text box that loses the focus or repaints
    // still signals, and the screen's own part is gone by then.
    void disconnectControls();

    // Builders for the menu bar, in the order each screen lays it out.
    QAction *addCommandMenu(const QString &designName, const QString &caption);
    QMenu *addHiddenEditMenu();
    QMenu *addSwitchMenu(const QString &caption,
                         const QList<std::pair<SwitchControl, QString>> &items);
    void addExitMenu(const QString &designName);
    void addMinimiseMenu();
    void addUsageMenu();
    void addAboutMenu(const QString &caption);
    // A button that runs the switch of the table row named `designName`.
    QPushButton *makeSwitchButton(SwitchControl control, const QString &caption);

    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Workbench &bench_;
    ScreenId id_;
    QWidget *body_ = nullptr;
    bool closing_ = false;
    bool largerText_ = false;
};

} // namespace kotopal
