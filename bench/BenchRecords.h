// Format records for the benchmarks: the i-th distinct description of each kind, and a
// reader's sequence of them with duplicates.
#ifndef SSMODEL_BENCH_BENCHRECORDS_H
#define SSMODEL_BENCH_BENCHRECORDS_H

#include <memory>
#include <random>
#include <string>
#include <vector>

#include <ssmodel.h>

namespace bench {

// Kinds of record a reader hands to the style manager.
enum RecordKind { BORDER, NUMBER_FORMAT, TEXT_ATTR, CELL_ATTR, STYLE };

inline const char* KindName(RecordKind kind) {
    static const char* const kNames[] = {"Border", "NumFmt", "TextAttr", "CellAttr", "Style"};
    return kNames[kind];
}

// A colour value that differs for every i and looks like a real one.
inline unsigned long ColorOf(long i) { return (static_cast<unsigned long>(i) * 2654435761UL) & 0xFFFFFFUL; }

// The i-th distinct record of a kind; colours are set without a palette.
inline std::unique_ptr<DFormat> MakeRecord(RecordKind kind, long i) {
    switch (kind) {
        case BORDER: {
            auto border = std::make_unique<DBorder>();
            border->GetBottomBorder()->SetBorder(1 + i % 10);
            border->GetRightBorder()->SetBorder((i / 10) % 11);
            DColor color;
            color.SetRGB(ColorOf(i / 110));
            border->GetBottomBorder()->SetColor(&color);
            return border;
        }
        case NUMBER_FORMAT: {
            auto format = std::make_unique<DNumFmt>();
            format->SetNumberFormat("#,##0." + std::string(static_cast<size_t>(i % 5), '0') + ";[Red]-#,##0 \"u" +
                                    std::to_string(i / 5) + "\"");
            return format;
        }
        case TEXT_ATTR: {
            auto attr = std::make_unique<DTextAttr>();
            const DTwip size(160 + 20 * (i % 20));
            attr->SetSize(&size);
            if ((i / 20) % 2 != 0) attr->SetBold();
            attr->SetUnderline((i / 40) % 3);
            attr->SetFont((i / 120) % 40);
            DColor color;
            color.SetRGB(ColorOf(i / 4800));
            attr->SetColor(&color);
            return attr;
        }
        case CELL_ATTR: {
            auto attr = std::make_unique<DCellAttr>();
            attr->SetAlignment(i % 6);
            attr->SetVerticalAlignment((i / 6) % 2 == 0 ? DCellAttr::TOP : DCellAttr::BOTTOM);
            if ((i / 12) % 2 != 0) attr->SetWrap();
            DColor fill;
            fill.SetRGB(ColorOf(i / 24));
            attr->SetBGColor(&fill);
            return attr;
        }
        case STYLE:
        default: {
            auto style = std::make_unique<DStyle>();
            style->SetBorder(i % 40);
            style->SetNumFmt((i / 40) % 50);
            style->SetTextAttr((i / 2000) % 60);
            style->SetCellAttr(i / 120000 + (i % 7));
            return style;
        }
    }
}

// A reader's records: every distinct one once, each followed by a repeat of an earlier one
// (half the adds are duplicates). Gives the description of each add in order; the reader
// builds each record right before adding it, under a reader ID of its own.
inline std::vector<long> ReaderSequence(long distinct) {
    std::mt19937 rng(42);
    std::vector<long> sequence;
    sequence.reserve(static_cast<size_t>(distinct) * 2);
    for (long i = 0; i < distinct; ++i) {
        sequence.push_back(i);
        sequence.push_back(static_cast<long>(rng() % static_cast<unsigned long>(i + 1)));
    }
    return sequence;
}

}  // namespace bench

#endif  // SSMODEL_BENCH_BENCHRECORDS_H
