// The bank image of the device without Ethernet port: five 16384-byte flash banks, of which
// banks 1 and 2 hold the frame lists, the register maps and the bank parameter block.
#pragma once

#include "core/compiler/image_layout.h"
#include "core/compiler/project_documents.h"
#include "core/compiler/project_input.h"
#include "core/services.h"

#include <cstdint>
#include <string>

namespace kw::compiler {

// What happens to rows that do not fit a table: the image of the project's own device kind
// must hold every row (Reject stops the compilation); the other kind keeps the rows that fit.
enum class Capacity { Reject, KeepWhatFits };

// Throws CompileError naming the table, the count and the limit when `count` exceeds `limit`
// under Capacity::Reject; returns how many rows are kept.
std::size_t rowsThatFit(Capacity capacity, const std::string& source, const std::string& table,
                        std::size_t count, std::size_t limit);

// Packed local date: day x 2048 + month x 128 + year mod 100.
std::uint16_t Pack_Date(const LocalDateTime& when);
// Packed local time: (second div 2) x 2048 + minute x 32 + hour.
std::uint16_t Pack_Time(const LocalDateTime& when);

// Build_Bank_Image: banks 1 and 2 from the documents, banks 3 to 5 zero. `input` is read with
// DocumentRoot::Element, as the bank image reads every document through its root element. `when`
// is the local date and time packed into the parameter block. Throws CompileError.
BankImage buildBankImage(const ProjectInput& input, const LocalDateTime& when, Capacity capacity);

// The C text of banks 1 and 2 ("bankg.c"), CR LF line ends.
std::string bankSourceText(const BankImage& image);

} // namespace kw::compiler
