// Screen ①, the subject screen: examples found by subject and viewpoint.
#pragma once

#include "examples/ExampleForm.h"

#include <QTimer>

namespace kotopal {

class Form1 : public ExampleForm {
    Q_OBJECT
public:
    explicit Form1(Workbench &bench);
    void Form_Load() override;

    void stopHintRotation() override { Timer2.stop(); }
    // The hint rotation's timer, for the stock tools that give it its work.
    QTimer *hintTimer() { return &Timer2; }

private:
    // Hint rotation, 15 s, off at load; a subject click starts it.
    QTimer Timer2;

public:
    // The hidden picture sets that feed the viewpoint buttons, as the design numbers them.
    PictureSet Image3, Image4, Image5, Image6, Image7, Image8, Image9, Image10, Image11, Image12;
    const PictureSet *pictureSet(int n) const override;

    void Image1_Click(int s) override;
};

} // namespace kotopal
