// SPDX-License-Identifier: MIT
#include "generate/Can.h"

#include "generate/GenerateError.h"

#include <string>

namespace {

// A tick is a bit.
constexpr uint64_t kBitTicks = 1;
constexpr uint64_t kLeastWordsPerBit = 8;
constexpr size_t kMostDataBytes = 8;
constexpr int kStuffAfter = 5;
// The x^15 term is left out: it is the bit that Stuffed shifts out of the register and folds into
// the feedback.
constexpr uint16_t kCrcPolynomial = 0x4599;
constexpr int kCrcBits = 15;
constexpr int kEndOfFrameBits = 7;
constexpr int kIntermissionBits = 3;

// Dlc is kept apart from Data because a remote frame announces a length without carrying the
// bytes.
struct CanFrame {
    uint32_t Id = 0;
    bool Extended = false;
    bool Remote = false;
    bool Acknowledged = true;
    unsigned Dlc = 0;
    std::vector<uint8_t> Data; // none in a remote frame
};

// The frame's bits as sent, true for recessive.
class FrameBits {
public:
    explicit FrameBits(const CanFrame& frame)
    {
        Stuffed(false); // start of frame
        if (frame.Extended) {
            // An extended ID goes out in two parts, the top 11 bits here and the low 18 after IDE:
            // 0x12345678 gives 0x48D, then 0x05678. Field ignores higher bits, so the second call
            // needs no mask.
            Field(frame.Id >> 18, 11);
            Stuffed(true); // SRR
            Stuffed(true); // IDE
            Field(frame.Id, 18);
            Stuffed(frame.Remote);
            Stuffed(false); // r1
        } else {
            Field(frame.Id, 11);
            Stuffed(frame.Remote);
            Stuffed(false); // IDE
        }
        Stuffed(false); // r0
        Field(frame.Dlc, 4);
        for (const uint8_t byte : frame.Data)
            Field(byte, 8);
        // The CRC covers the bits so far, without their stuff bits.
        const uint16_t crc = Crc;
        // The CRC's bits skip the register but still count towards runs, so a stuff bit can fall
        // among them or right after the last one.
        for (int i = kCrcBits - 1; i >= 0; --i)
            Stuffed(((crc >> i) & 1) != 0, false);
        // From here bits bypass Stuffed: the frame ends in at least 11 recessive bits, which
        // stuffing would break up.
        Bits.push_back(true); // CRC delimiter
        Bits.push_back(!frame.Acknowledged);
        Bits.push_back(true); // ACK delimiter
        Bits.insert(Bits.end(), kEndOfFrameBits + kIntermissionBits, true);
    }

    std::vector<bool> Bits;

private:
    // `count` bits of `value`, the highest first.
    void Field(uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            Stuffed(((value >> i) & 1) != 0);
    }

    // A bit of the stuffed part, into the CRC unless it is the CRC's own,
    // and the opposite bit after five equal ones (stuff bits counted).
    void Stuffed(bool bit, bool intoCrc = true)
    {
        if (intoCrc) {
            // The register starts at 0, so the dominant start bit leaves it at 0, and the first 1
            // shifted in turns it into 0x4599.
            const bool feedback = bit != (((Crc >> (kCrcBits - 1)) & 1) != 0);
            Crc = uint16_t((Crc << 1) & ((1u << kCrcBits) - 1));
            if (feedback)
                Crc ^= kCrcPolynomial;
        }
        Push(bit);
        // The stuff bit goes through Push, so it stays out of the CRC and starts a new run of 1.
        // After 00000 comes a stuffed 1; four more 1s then make five and bring a stuffed 0.
        if (Run == kStuffAfter)
            Push(!bit);
    }

    void Push(bool bit)
    {
        Run = !Bits.empty() && Bits.back() == bit ? Run + 1 : 1;
        Bits.push_back(bit);
    }

    uint16_t Crc = 0;
    int Run = 0;
};

// The bits in runs of one level.
class CanCursor : public SegmentCursor {
public:
    explicit CanCursor(const std::vector<bool>& bits) : Bits(bits) {}

    // Takes in all equal bits ahead, so neighbouring segments differ in level: bits 1, 1, 0 give
    // level 1 for 2 ticks, then level 0 for 1. At the end the segment is left untouched.
    bool Next(Segment& segment) override
    {
        if (Bit == Bits.size())
            return false;
        const bool level = Bits[Bit];
        size_t end = Bit;
        while (end < Bits.size() && Bits[end] == level)
            ++end;
        segment = {uint16_t(level ? 1 : 0), (end - Bit) * kBitTicks};
        Bit = end;
        return true;
    }

private:
    // Borrowed, not copied: the vector must outlive the cursor and stay unchanged.
    const std::vector<bool>& Bits;
    size_t Bit = 0;
};

class Can : public TimedSignal {
public:
    Can(std::string name, uint64_t bitrate, std::vector<bool> bits)
        : Name(std::move(name)), Bitrate(bitrate), Bits(std::move(bits))
    {
    }

    uint64_t TicksPerSecond() const override { return Bitrate * kBitTicks; }
    uint64_t BitTicks() const override { return kBitTicks; }
    uint16_t IdleLevels() const override { return 1; }
    void CheckRate(uint64_t wordsPerSecond) const override
    {
        RequireWords(Name,
                     "a bit at " + std::to_string(Bitrate) + " bit/s takes "
                         + std::to_string(kLeastWordsPerBit) + " words or more",
                     kBitTicks, kLeastWordsPerBit, TicksPerSecond(), wordsPerSecond);
    }
    std::unique_ptr<SegmentCursor> Segments() const override
    {
        // The cursor refers to this object's Bits, so the signal must outlive it. Each call starts
        // again from the first bit.
        return std::make_unique<CanCursor>(Bits);
    }

private:
    std::string Name;
    uint64_t Bitrate;
    std::vector<bool> Bits;
};

} // namespace

ProtocolSignal ParseCan(std::string_view option, std::string_view value)
{
    const SignalFields fields(
        option, value, {"TX"}, 1,
        {"bitrate", "id", "ext", "rtr", "ack", "lead", "hex", "text", "file"});
    const uint64_t bitrate = fields.Number("bitrate", 1, 1'000'000);
    CanFrame frame;
    frame.Extended = fields.Number("ext", 0, 1, 0) == 1;
    // Read after ext, which sets the limit: a larger ID would lose its high bits in Field without
    // notice.
    frame.Id = uint32_t(fields.Number("id", 0, frame.Extended ? 0x1FFF'FFFF : 0x7FF));
    frame.Remote = fields.Number("rtr", 0, 1, 0) == 1;
    frame.Acknowledged = fields.Number("ack", 0, 1, 1) == 1;
    std::vector<uint8_t> payload = fields.Payload();
    if (payload.size() > kMostDataBytes)
        fields.Fail("a frame carries 0 to 8 data bytes, not " + std::to_string(payload.size()));
    // Taken before the payload is moved from, and for remote frames too: rtr=1 with three bytes
    // sends DLC 3 and no data.
    frame.Dlc = unsigned(payload.size());
    if (!frame.Remote)
        frame.Data = std::move(payload);
    return MadeFrom(fields, std::make_shared<Can>(fields.Name(), bitrate, FrameBits(frame).Bits));
}
