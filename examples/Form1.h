// Screen ①, the subject screen: examples found by subject and viewpoint.
#pragma once

#include "shell/ExampleScreen.h"

#include <QPushButton>

namespace kotopal {

class Form1 : public ExampleScreen {
    Q_OBJECT
public:
    explicit Form1(Workbench &bench);
    void Form_Load() override;

    QPushButton *Command5 = nullptr; // 画面 ② へ
    QPushButton *Command6 = nullptr; // 画面 ③ へ
};

} // namespace kotopal
