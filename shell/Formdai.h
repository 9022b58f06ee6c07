// The start window: the program's picture and the bouncing OK button.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace kotopal {

class SingleInstance;
struct Services;

class Formdai : public QWidget {
    Q_OBJECT
public:
    // `onOk` runs the rest of the start-up after the window has closed.
    Formdai(Services &services, SingleInstance &instance, std::function<void()> onOk);

    // Centres the window and makes it topmost; refuses a second copy. Returns false when
    // the program must end (another copy is running).
    bool Form_Load();
    // Runs `then` once, from the event loop, after the window's first paint has reached the
    // display (or a second after it was shown, painted or not): for the work of a start that
    // the start window does not wait for.
    void whenOnScreen(std::function<void()> then);
    void Command1_Click();
    void Timer1_Timer();

private:
    QLabel *Image1 = nullptr;
    QPushButton *Command1 = nullptr;
    QTimer Timer1;

public:
    int bounceStep() const { return bounceStep_; }
    int buttonLeftTwips() const { return leftTwips_; }

private:
    Services &services_;
    SingleInstance &instance_;
    std::function<void()> onOk_;
    int bounceStep_ = 21;
    int leftTwips_ = 1680;
};

} // namespace kotopal
