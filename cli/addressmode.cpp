#include "addressmode.h"

#include "addresscheck.h"
#include "anchorbuilder.h"
#include "diagnostic.h"

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace quendrel {

namespace {

// Anchors are handed to the stream in batches the size of a Linux pipe's default capacity: one
// write of that size costs the reader at the other end one wake-up instead of eight.
constexpr std::size_t BatchSize = std::size_t{64} * 1024;

class TBatch
{
public:
    TBatch() { m_text.reserve(2 * BatchSize); }

    void append(const std::string &anchor)
    {
        m_text += anchor;
        m_text += '\n';
    }
    /// Passes a full batch on to \a out.
    void pass(std::ostream &out)
    {
        if (m_text.size() >= BatchSize)
            flush(out);
    }
    /// Writes the whole batch, and the stream's own buffer, to \a out.
    void flush(std::ostream &out)
    {
        out.write(m_text.data(), static_cast<std::streamsize>(m_text.size()));
        out.flush();
        m_text.clear();
    }

private:
    std::string m_text;
};

// Adds the anchor of a valid address to the batch, or says which one was refused and why.
bool encodeOne(std::string_view address, bool addressAsText, std::string_view source,
               std::size_t number, TBatch &batch)
{
    const TAddressVerdict verdict = CheckAddress(address, false);
    if (!verdict.valid) {
        ReportDiagnostic(std::string(source) + ' ' + std::to_string(number), verdict.message);
        return false;
    }
    batch.append(BuildAnchor(address, addressAsText));
    return true;
}

// The output waits in its batch only while more input is at hand, so that someone typing
// addresses sees each anchor when its line is read.
bool nextLine(std::istream &in, std::string &line, TBatch &batch, std::ostream &out)
{
    if (in.rdbuf()->in_avail() <= 0)
        batch.flush(out);
    if (!std::getline(in, line))
        return false;
    if (line.ends_with('\r'))
        line.pop_back();
    return true;
}

} // namespace

int EncodeAddresses(const TEncodeOptions &options, std::istream &in, std::ostream &out)
{
    bool refused = false;
    std::size_t number = 0;
    TBatch batch;
    if (!options.operands.empty()) {
        for (const std::string &address : options.operands) {
            refused |= !encodeOne(address, options.addressAsText, "argument", ++number, batch);
            batch.pass(out);
            if (!out)
                break;
        }
    } else {
        std::string line;
        while (out && nextLine(in, line, batch, out)) {
            refused |= !encodeOne(line, options.addressAsText, "line", ++number, batch);
            batch.pass(out);
        }
    }
    batch.flush(out);
    return refused ? EncodeStatus::Refused : EncodeStatus::Success;
}

} // namespace quendrel
