// The small "ファイルの読み込み" window that lists files of the application folder matching
// a pattern; the chosen file's full path shows under the list and "ＯＫ" hands it on.
// The class remark picker and the saved remark opener are two of them.
#pragma once

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>
#include <functional>

namespace kotopal {

struct Services;

// A label that breaks a long path anywhere, since a path has no spaces to break at.
class PathLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *e) override;
};

class FilePicker : public QWidget {
    Q_OBJECT
public:
    // `open` receives the chosen file's full path when "ＯＫ" is pressed with a file chosen.
    FilePicker(Services &services, QWidget *parent, const QString &pattern,
               std::function<void(const QString &)> open);

    // Lists the matching files of the application folder again.
    void refill();
    void File1_Click();
    void Command1_Click();
    void Command2_Click();

protected:
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QListWidget *File1 = nullptr;
    QLabel *Label2 = nullptr;
    PathLabel *Label1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;

public:
    QString chosenPath() const { return Label1->text(); }

protected:
    // Hook for the picker that names the file program-wide as soon as it is clicked.
    virtual void fileChosen(const QString &) {}
    // Lays the controls out; `listTop` is where the file list begins, in twips.
    void layOut(int listTop, int clientWidth, int clientHeight);
    void placeOnScreen();
    QLabel *makeLabel(const QString &name, const QString &text, const QFont &font,
                      const QColor &colour);

    Services &services_;

private:
    QString pattern_;
    std::function<void(const QString &)> open_;
};

} // namespace kotopal
