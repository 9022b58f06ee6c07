// Screen ②, the grade screen: examples found by grade band and item, and the save boxes.
#pragma once

#include "shell/ExampleScreen.h"

#include <QPushButton>

namespace kotopal {

class Form2 : public ExampleScreen {
    Q_OBJECT
public:
    explicit Form2(Workbench &bench);
    void Form_Load() override;

    QPushButton *Command5 = nullptr; // 画面 ① へ
    QPushButton *Command6 = nullptr; // 画面 ③ へ
};

} // namespace kotopal
