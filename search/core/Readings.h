// Readings: the kana a Japanese text reads as, word by word, so that a query typed in kana
// (おんどく) finds the kanji it reads as (音読). MeCab with its dictionary (the one the system
// names, on Debian mecab-ipadic-utf8 through /etc/mecabrc) divides a text into words and gives
// each its reading. The delivered library's readings are computed when its data is built and
// shipped beside it ("readings.txt"), so the library reads alike where MeCab is missing (the
// Windows program, a Debian system without the dictionary); the teacher's own texts (the save
// boxes, past classes) are read by MeCab when the program runs, and kept read for later;
// without it, by the kanji words of the shipped readings.
//
// "readings.txt" is UTF-8, one remark a line: the remark as the library writes it, a tab, and
// its words separated by spaces, each the hiragana it reads as, led by "<n>:" when the word's
// stretch of the remark is not as long as its kana (音読 is "2:おんどく", に is "に").
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <mutex>
#include <optional>

namespace kotopal {

inline constexpr char16_t kReadingsFileName[] = u"readings.txt";

// A text's reading: its words in order, each with the stretch of the text it covers and the
// kana it reads as; the stretches cover the whole text, one after another.
struct TextReading {
    struct Word {
        quint16 textLength = 0;
        quint16 kanaLength = 0;
        bool read = false; // its kana differ from its text: a word with kanji (音読 as おんどく)
        bool operator==(const Word &) const = default;
    };
    QString kana; // the words' kana, one after another, in hiragana
    QList<Word> words;
    bool isEmpty() const { return words.isEmpty(); }
    bool operator==(const TextReading &) const = default;
};

// Katakana as hiragana (オンドク as おんどく); the long vowel mark and the rest stay.
QString toHiragana(QStringView text);
// Only hiragana, katakana and the long vowel mark.
bool isKanaOnly(QStringView text);

// A reading as "readings.txt" writes it, and back. Parsing checks the words against the text
// they are said to cover and gives nothing when they do not fit.
QString formatReading(QStringView text, const TextReading &reading);
std::optional<TextReading> parseReading(QStringView text, QStringView words);

// MeCab in this process. Opening it (on first use) reads the dictionary the system's mecabrc
// names, or the one `dictionary` names; when it cannot be opened, problem() says why and
// every text reads as nothing. One instance may be used from several threads.
class MecabReader {
public:
    explicit MecabReader(const QString &dictionary = QString());
    ~MecabReader();
    MecabReader(const MecabReader &) = delete;
    MecabReader &operator=(const MecabReader &) = delete;

    // The reader of the program: the system's dictionary, opened on first use. Says once in
    // the log when MeCab or its dictionary is missing.
    static MecabReader &shared();
    // Whether this program was built with MeCab at all.
    static bool isBuiltIn();

    bool isUsable();
    QString problem();
    // The reading of `text`; empty when MeCab is not usable. Line breaks and spaces are words
    // of their own that read as a space (no kana query holds one).
    TextReading read(QStringView text);

private:
    void open();
    struct State;
    std::unique_ptr<State> state_;
    QString dictionary_;
    std::once_flag opened_;
};

// The readings shipped beside the library, by remark.
class ShippedReadings {
public:
    // Reads `path`, once for each version of the file: a second load of the same unchanged
    // file gives the same table. A missing or damaged file gives an empty table, with the
    // problem told; a line that does not fit its remark is left out.
    static std::shared_ptr<const ShippedReadings> load(const QString &path);
    // Builds one from the text of such a file.
    static ShippedReadings parse(const QString &text);

    const TextReading *find(const QString &text) const;
    qsizetype size() const { return readings_.size(); }
    // A text the table does not hold, read by the kanji words of the remarks it holds (音読 as
    // おんどく wherever it stands), the longest at each place, the most common reading of each;
    // the rest reads as written. What the search does without MeCab for the teacher's texts;
    // each text is read once for this table and kept, as MeCab's readings are.
    TextReading readByWords(QStringView text) const;
    const QString &problem() const { return problem_; }
    // The lines that did not fit their remark.
    int rejectedLines() const { return rejected_; }

private:
    QHash<QString, TextReading> readings_;
    QString problem_;
    int rejected_ = 0;
    // The kanji words of the table with their most common reading; made when first asked.
    struct Words {
        std::once_flag made;
        QHash<QString, QString> kana;
        qsizetype longest = 0;
    };
    std::shared_ptr<Words> words_ = std::make_shared<Words>();
    const Words &words() const;
    // The texts read by words so far: the teacher's texts change little between two builds
    // of the index, and each is read once for the table that read it.
    struct ReadTexts {
        std::mutex mutex;
        QHash<QString, TextReading> byText;
    };
    std::shared_ptr<ReadTexts> read_ = std::make_shared<ReadTexts>();
    TextReading readEveryWord(QStringView text) const;
};

// Where the program's shipped readings lie: beside the application folder's Data/, else beside
// the delivered library (an installed copy keeps the teacher's folder elsewhere).
QString readingsFilePath(const QString &appFolder);

// The reading the search uses for a text: the shipped one, else MeCab's (kept for the next
// time the same text is read), else empty.
TextReading readingOf(const QString &text, const ShippedReadings *shipped);

} // namespace kotopal
