// SPDX-License-Identifier: MIT
#include "interchange/CsvReader.h"

#include "interchange/FormatError.h"

#include <charconv>
#include <istream>

namespace {

// Reads a CSV table in one pass, a line at a time. Read takes the first line as the header, from
// which Header builds Sources, the columns to read and what they give; for the later lines, Row
// walks Sources to make one word and one repeat count and appends them to Table. The fields Split
// returns are views into Buffer, which NextLine overwrites, so they hold good until the next line
// is read and Sources keeps its names as copies. A fault throws FormatError, with Line as the
// position in the file.
struct Field {
    std::string_view Text;
    uint64_t Column; // from 1
};

std::vector<Field> Split(std::string_view line)
{
    std::vector<Field> fields;
    size_t begin = 0;
    for (;;) {
        const size_t comma = line.find(',', begin);
        std::string_view text =
            line.substr(begin, comma == std::string_view::npos ? comma : comma - begin);
        // Blanks skipped at the front move the column along, so an error points at the field's
        // first character: in "1, 7" the second field begins after the comma at column 3 and is
        // reported at 4.
        size_t column = begin + 1;
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
            text.remove_prefix(1);
            ++column;
        }
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
            text.remove_suffix(1);
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
            text = text.substr(1, text.size() - 2);
        fields.push_back({text, column});
        // The return comes after the push, so an empty line still gives one empty field.
        if (comma == std::string_view::npos)
            return fields;
        begin = comma + 1;
    }
}

// One column the table is read from, and what it gives.
struct Source {
    size_t Index;
    std::string Name;
    // Otherwise the port bit the column drives, 0 to 15, or -2 for the repeat count.
    int Bit; // -1: the whole word
};

class CsvParser {
public:
    CsvParser(std::istream& in, const CsvOptions& options) : In(in), Options(options) {}

    RunTable Read()
    {
        std::string_view line;
        if (!NextLine(line))
            throw FormatError({1, 0}, "the file has no header row");
        Header(Split(line));
        while (NextLine(line))
            Row(Split(line));
        if (Table.empty())
            throw FormatError({Line, 0}, "the file has no rows after its header");
        return std::move(Table);
    }

private:
    // The next line, read a block at a time into a buffer that grows with
    // the longest line so far, up to the bound: a file of one endless line
    // costs that much and no more.
    bool NextLine(std::string_view& line)
    {
        Buffer.clear();
        bool any = false;
        char block[4096];
        for (;;) {
            In.getline(block, sizeof block);
            const auto got = size_t(In.gcount());
            if (In.bad())
                throw FormatError({Line + 1, 0}, "cannot read the file");
            any = any || got > 0;
            // A block filled without a line end: the line goes on.
            const bool goesOn = In.fail() && !In.eof() && got == sizeof block - 1;
            // gcount includes the line end that getline took but did not store: "ab" and its
            // newline count 3 and store 2. A filled block (4095 bytes) and a last line without a
            // newline have no such byte to leave out.
            const size_t stored = goesOn || In.eof() ? got : got - (got > 0 ? 1 : 0);
            // Checked before the append, so Buffer does not grow past the bound. Line still counts
            // the lines finished, hence the + 1 in the position.
            if (Buffer.size() + stored > kCsvMostLineBytes)
                throw FormatError({Line + 1, 0}, "a line of more than "
                                                     + std::to_string(kCsvMostLineBytes)
                                                     + " bytes (no table row is that long)");
            Buffer.append(block, stored);
            if (!goesOn)
                break;
            // A filled block sets failbit, and with it set the next getline would read nothing.
            In.clear();
        }
        // An empty line has its newline counted in `got`, so it is a line like any other; false
        // means that the input gave no more bytes at all.
        if (!any)
            return false;
        ++Line;
        line = Buffer;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return true;
    }

    // Names are compared exactly, case included, and the first of several equal ones wins.
    size_t ColumnNamed(const std::vector<Field>& header, const std::string& name,
                       const char* option) const
    {
        for (size_t i = 0; i < header.size(); ++i)
            if (header[i].Text == name)
                return i;
        throw FormatError({1, 0}, "the header has no column '" + name + "' (" + option + ")");
    }

    void Header(const std::vector<Field>& header)
    {
        Width = header.size();
        std::optional<size_t> repeat;
        if (Options.Repeat)
            repeat = ColumnNamed(header, *Options.Repeat, "--repeat");
        // The word column goes in before the mapped bits: Row assigns a whole word but ors in
        // single bits, so in the other order the word would wipe them out.
        if (Options.Column)
            Sources.push_back(
                {ColumnNamed(header, *Options.Column, "--column"), *Options.Column, -1});
        for (const BitMapEntry& entry : Options.Map) {
            if (entry.High || entry.PortBits.size() != 1)
                throw FormatError({1, 0}, "a column gives one bit: '" + entry.Name + "'");
            Sources.push_back(
                {ColumnNamed(header, entry.Name, "--map"), entry.Name, entry.PortBits[0]});
        }
        if (Sources.empty()) {
            // Some of the sixteen are enough; a bit without a column stays 0 in the words, and the
            // header's other columns are ignored.
            for (int bit = 0; bit < 16; ++bit)
                for (size_t i = 0; i < header.size(); ++i)
                    if (header[i].Text == "D" + std::to_string(bit))
                        Sources.push_back({i, "D" + std::to_string(bit), bit});
        }
        if (Sources.empty()) {
            // Without a repeat column `repeat` is empty and differs from any index, so no column
            // is left out.
            for (size_t i = 0; i < header.size(); ++i)
                if (i != repeat)
                    Sources.push_back({i, std::string(header[i].Text), -1});
            if (Sources.size() != 1)
                throw FormatError({1, 0}, "which column is the word? Name it with --column, or "
                                          "the bit columns with --map (or call them D0 to D15)");
        }
        // Added last, because the steps above take an empty Sources to mean that no word column
        // was chosen, and count its entries to find a single one.
        if (repeat)
            Sources.push_back({*repeat, *Options.Repeat, -2});
    }

    uint64_t Number(const Field& field, const Source& source, uint64_t least, uint64_t most) const
    {
        const std::string_view text = field.Text;
        // A bare "0x" is too short to count as hexadecimal; read as decimal it stops at the 'x'
        // and is refused.
        const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
        const std::string_view digits = hex ? text.substr(2) : text;
        uint64_t value = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
        // Has to come before the next test, whose digits.front() needs a character; after "0x"
        // there is at least one, by the length test above.
        if (text.empty())
            throw FormatError({Line, field.Column}, "empty field in column '" + source.Name + "'");
        if (error != std::errc() || end != digits.data() + digits.size() || value < least
            || value > most || digits.front() == '+' || digits.front() == '-')
            throw FormatError({Line, field.Column}, "'" + std::string(text) + "' in column '"
                                                        + source.Name + "' is not a number from "
                                                        + std::to_string(least) + " to "
                                                        + std::to_string(most));
        return value;
    }

    // Builds one word from the row's sources. With the header "D0,D3,n" and n as the repeat
    // column, "1,1,5" gives 1 | 8 = 9, five times.
    void Row(const std::vector<Field>& fields)
    {
        // The indexes in Sources come from a header of Width fields, so this test also keeps the
        // lookups below in range.
        if (fields.size() != Width)
            throw FormatError({Line, 0}, std::to_string(fields.size())
                                             + " fields where the header has "
                                             + std::to_string(Width));
        uint16_t word = 0;
        // Stays 1 when there is no repeat column. A count of 0 is refused, so a row cannot vanish
        // from the table.
        uint64_t count = 1;
        for (const Source& source : Sources) {
            const Field& field = fields[source.Index];
            if (source.Bit == -1)
                word = uint16_t(Number(field, source, 0, 0xFFFF));
            else if (source.Bit == -2)
                count = Number(field, source, 1, kMostPatternWords);
            else if (Number(field, source, 0, 1) != 0)
                word |= uint16_t(1u << source.Bit);
        }
        if (!Table.TryAppend(word, count))
            throw FormatError({Line, 0}, TooLongMessage());
    }

    std::istream& In;
    // Held by reference: the caller's options have to outlive the parser.
    const CsvOptions& Options;
    std::string Buffer;
    RunTable Table;
    std::vector<Source> Sources;
    size_t Width = 0;
    // The lines read so far, the header included, so that during Row it is the number of the row's
    // own line.
    uint64_t Line = 0;
};

} // namespace

RunTable ReadCsv(std::istream& in, const CsvOptions& options)
{
    return CsvParser(in, options).Read();
}
