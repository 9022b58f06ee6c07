// Screen ②, the grade screen: examples found by grade band and item, and the save boxes.
#pragma once

#include "examples/ExampleForm.h"

namespace kotopal {

class Form2 : public ExampleForm {
    Q_OBJECT
public:
    explicit Form2(Workbench &bench);
    void Form_Load() override;

private:
    TextBox *Text5 = nullptr; // save-box guide, shown while the save boxes are chosen

public:
    // The hidden picture sets that feed the item buttons.
    PictureSet Image3, Image4, Image5, Image6;
    const PictureSet *pictureSet(int n) const override;

    void Image1_Click(int b) override;

protected:
    void afterComposing() override;
};

} // namespace kotopal
