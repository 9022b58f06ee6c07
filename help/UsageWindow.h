// The usage windows ① ② ③ (Frmsetu, Frmsetu2, Frmsetu3): fixed texts beside their screen.
#pragma once

#include "shell/core/ProgramState.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace kotopal {

class Workbench;

class UsageWindow : public QWidget {
    Q_OBJECT
public:
    UsageWindow(Workbench &bench, ScreenId screen);
    ~UsageWindow() override;

    ScreenId screen() const { return screen_; }
    void Command1_Click();
    // Where the window stands, in screen pixels, for a screen of the given interior width.
    static QRect placement(ScreenId screen, int interiorWidthPixels);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *Command1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Image1 = nullptr; // screen ③ only: link to the maker's web page

    void buildLabels();
    Workbench &bench_;
    ScreenId screen_;
};

// Frmsetu, Frmsetu2 and Frmsetu3 are the usage windows of screens ①, ② and ③.
QWidget *createUsageWindow(Workbench &bench, ScreenId screen);

} // namespace kotopal
