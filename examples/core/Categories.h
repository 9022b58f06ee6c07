// The categories of the two example screens: the words on the group buttons (subjects on
// screen ①, grade bands on screen ②), the picture set that holds each group's item
// pictures, and the words of those items. Example file numbers follow from the indexes.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kotopal {

struct CategoryGroup {
    QString word;       // drawn on Image1(i)
    int pictureSet = 0; // N of the hidden set ImageN that feeds Image2 for this group
    QStringList items;  // drawn on Image2(0..), in order
};

struct ExampleLibrary {
    QChar letter; // 'x' for screen ①, 'z' for screen ②
    QList<CategoryGroup> groups;
};

// Screen ①: ten subjects. 生活科, 音楽, 図工 and 家庭科 take their sets out of array order.
const ExampleLibrary &subjectLibrary();
// Screen ②: three grade bands and the save boxes 所見01 … 所見10.
const ExampleLibrary &gradeLibrary();

struct CategoryRef {
    int group = -1;
    int item = -1;
    bool isValid() const { return group >= 0 && item >= 0; }
};
// The category whose example file has number `number`, or an invalid ref.
CategoryRef categoryOfFile(const ExampleLibrary &library, int number);

} // namespace kotopal
