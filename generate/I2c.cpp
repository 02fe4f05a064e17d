// SPDX-License-Identifier: MIT
#include "generate/I2c.h"

#include "generate/SegmentList.h"

#include <string>

namespace {

// Ticks are quarter periods of SCL: SDA changes a quarter into SCL's low
// half, so that it never moves on an edge of SCL.
constexpr uint64_t kQuartersPerBit = 4;
constexpr uint16_t kScl = 1;
constexpr uint16_t kSda = 2;
// The first byte of a 10-bit address: 11110, its two high bits, R/W.
constexpr uint8_t kTenBitHeader = 0xF0;

struct I2cTransfer {
    uint64_t Hz = 0;
    unsigned Address = 0;
    bool TenBit = false;
    std::vector<uint8_t> Written;
    std::vector<uint8_t> Read;
};

// The transaction's lines, clock by clock.
class I2cBuilder {
public:
    explicit I2cBuilder(SegmentList& list) : List(list) {}

    // SDA falls while SCL is high (from idle, or after a clock of 1).
    void Start()
    {
        List.Add(kScl, 2);
        Sda = false;
    }

    // SCL low with SDA as it was, SDA takes the bit, SCL high half a period.
    void Clock(bool bit)
    {
        List.Add(Sda ? kSda : 0, 1);
        Sda = bit;
        List.Add(Sda ? kSda : 0, 1);
        List.Add(uint16_t(kScl | (Sda ? kSda : 0)), 2);
    }

    // Eight bits, MSB first, and the ninth clock: SDA low for an ACK.
    void Byte(uint8_t value, bool acked)
    {
        for (int bit = 7; bit >= 0; --bit)
            Clock(((value >> bit) & 1) != 0);
        Clock(!acked);
    }

    void RepeatedStart()
    {
        Clock(true);
        Start();
    }

    // SDA rises while SCL is high, after a clock of 0; the bus is then
    // free half a period within the transaction, so that a table that ends
    // with it still shows the STOP.
    void Stop()
    {
        Clock(false);
        List.Add(kScl | kSda, 2);
    }

private:
    SegmentList& List;
    bool Sda = true;
};

void AddAddress(I2cBuilder& builder, const I2cTransfer& transfer, bool read)
{
    if (!transfer.TenBit) {
        builder.Byte(uint8_t(transfer.Address << 1 | (read ? 1 : 0)), true);
        return;
    }
    builder.Byte(uint8_t(kTenBitHeader | (transfer.Address >> 8) << 1 | (read ? 1 : 0)), true);
    // A read after a write repeats only the header, as the standard has it.
    if (!read)
        builder.Byte(uint8_t(transfer.Address & 0xFF), true);
}

class I2c : public TimedSignal {
public:
    I2c(std::string name, const I2cTransfer& transfer) : Name(std::move(name)), Hz(transfer.Hz)
    {
        I2cBuilder builder(List);
        builder.Start();
        // A 10-bit target is read after its whole address is written.
        const bool writes = !transfer.Written.empty() || transfer.TenBit;
        if (writes) {
            AddAddress(builder, transfer, false);
            for (const uint8_t byte : transfer.Written)
                builder.Byte(byte, true);
        }
        if (!transfer.Read.empty()) {
            if (writes)
                builder.RepeatedStart();
            AddAddress(builder, transfer, true);
            for (size_t i = 0; i < transfer.Read.size(); ++i)
                builder.Byte(transfer.Read[i], i + 1 < transfer.Read.size());
        }
        builder.Stop();
    }

    uint64_t TicksPerSecond() const override { return Hz * kQuartersPerBit; }
    uint64_t BitTicks() const override { return kQuartersPerBit; }
    uint16_t IdleLevels() const override { return kScl | kSda; }
    void CheckRate(uint64_t wordsPerSecond) const override
    {
        RequireWords(
            Name, "a quarter period of SCL at " + std::to_string(Hz) + " Hz takes a word or more",
            1, 1, TicksPerSecond(), wordsPerSecond);
    }
    std::unique_ptr<SegmentCursor> Segments() const override { return List.Cursor(); }

private:
    std::string Name;
    uint64_t Hz;
    SegmentList List;
};

// The bytes of write= or read=, none when not given, refused when empty.
std::vector<uint8_t> Bytes(const SignalFields& fields, std::string_view key)
{
    const std::optional<std::vector<uint8_t>> bytes = fields.HexBytes(key);
    if (bytes && bytes->empty())
        fields.Fail(std::string(key) + "= needs one byte or more");
    return bytes.value_or(std::vector<uint8_t>());
}

} // namespace

ProtocolSignal ParseI2c(std::string_view option, std::string_view value)
{
    const SignalFields fields(option, value, {"SCL", "SDA"}, 2,
                              {"hz", "addr", "addr10", "write", "read", "lead"});
    I2cTransfer transfer;
    transfer.Hz = fields.Number("hz", 1, 10'000'000);
    transfer.TenBit = fields.Number("addr10", 0, 1, 0) == 1;
    transfer.Address = unsigned(fields.Number("addr", 0, transfer.TenBit ? 0x3FF : 0x7F));
    transfer.Written = Bytes(fields, "write");
    transfer.Read = Bytes(fields, "read");
    if (transfer.Written.empty() && transfer.Read.empty())
        fields.Fail("needs write=HEX, read=HEX or both");
    return MadeFrom(fields, std::make_shared<I2c>(fields.Name(), transfer));
}
