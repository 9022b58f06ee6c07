// What the editor's core tests share: byte fixtures written in hex, and a loader fed with
// blocks cut where a test wants them.
#pragma once

#include "editor/core/TextLoader.h"
#include "editor/core/TextSaver.h"

#include <QFile>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace kotopal::test {

inline QByteArray hex(const char *h)
{
    return QByteArray::fromHex(QByteArray(h));
}

inline QString ucs(std::initializer_list<char32_t> cps)
{
    QString s;
    for (char32_t cp : cps)
        s += QString::fromUcs4(&cp, 1);
    return s;
}

// Feeds `bytes` to a loader cut at the given positions; the last piece is the last block.
inline QStringList feedPieces(TextLoader &loader, const QByteArray &bytes, QList<qsizetype> cuts)
{
    QStringList texts;
    qsizetype start = 0;
    cuts.append(bytes.size());
    for (qsizetype i = 0; i < cuts.size(); ++i) {
        const qsizetype end = cuts[i];
        texts.append(
            loader.feed(QByteArrayView(bytes).sliced(start, end - start), i + 1 == cuts.size()));
        start = end;
    }
    return texts;
}

// The cuts of blocks of `blockSize` bytes.
inline QList<qsizetype> blockCuts(qsizetype size, qsizetype blockSize)
{
    QList<qsizetype> cuts;
    for (qsizetype p = blockSize; p < size; p += blockSize)
        cuts.append(p);
    return cuts;
}

inline QString feedInBlocks(int codePage, const QByteArray &bytes, qsizetype blockSize)
{
    TextLoader loader(codePage);
    return feedPieces(loader, bytes, blockCuts(bytes.size(), blockSize)).join(QString());
}

// Encodes every chunk of a saver that writes no file.
inline QByteArray saveAll(TextSaver &saver)
{
    QByteArray all;
    while (!saver.atEnd())
        all += saver.encodeNextChunk();
    return all;
}

// `count` numbered lines, each `line` and its number, CR LF after each.
inline QString lines(int count, const QString &line)
{
    QString out;
    for (int i = 0; i < count; ++i)
        out += line + QString::number(i) + u"\r\n"_s;
    return out;
}

// A source that hands out `text` in pieces of the given sizes (the last size repeated),
// counting how much it has handed out.
struct PieceSource {
    QString text;
    QList<qsizetype> sizes;
    qsizetype handedOut = 0;
    int calls = 0;
    bool operator()(QString &into)
    {
        if (handedOut >= text.size())
            return false;
        const qsizetype n = qMin(sizes.value(calls, sizes.last()), text.size() - handedOut);
        into += QStringView(text).sliced(handedOut, n);
        handedOut += n;
        ++calls;
        return true;
    }
};

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace kotopal::test
