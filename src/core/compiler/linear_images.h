// Tables and sections of the linear images of the device with Ethernet port: frame tables,
// default values, register maps and the checksummed general parameter section.
#pragma once

#include "core/compiler/bank_image.h"
#include "core/compiler/image_layout.h"
#include "core/compiler/project_documents.h"
#include "core/compiler/project_input.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kw::compiler {

// CAN bit rate for the "BaudRateCAN" index of the communication parameters screen.
std::uint32_t canBitRate(std::int32_t index);
// Serial bit rate for the "Baud_Ser" index.
std::uint32_t serialBitRate(std::int32_t index);

// Every field to its default; the four table addresses of the K60 image.
void Init_General_Parameters(GeneralParameters& gp);
// The two default-value addresses of the K60 image, then the communication fields from
// ParGen.xml when it exists (missing or unreadable values take their defaults).
void Read_General_Parameters(const SourceDocument& parGen, GeneralParameters& gp);

// Both frame tables, both default-value areas and the two frame counts. Throws CompileError
// for a frame without a numeric "CobID" or "Dimensin", and for rows beyond the tables'
// capacity under Capacity::Reject.
void Read_CAN_Frames(const ProjectInput& input, LinearTables& tables, GeneralParameters& gp,
                     Capacity capacity);
// Comma-separated byte values; items that are no number from 0 to 255 are dropped.
std::vector<std::uint8_t> Parse_Default_Values(std::string_view text);
// Both register maps and their counts; runs after Read_CAN_Frames. Throws CompileError for an
// accepted row without a numeric "Index", and for too many rows under Capacity::Reject.
void Read_Register_Maps(const ProjectInput& input, LinearTables& tables, GeneralParameters& gp,
                        Capacity capacity);

// Section writers: append at `position`, return the position after the section.
std::size_t Put_Frame_Tables(const LinearTables& tables, std::size_t position, Image& image);
std::size_t Put_Register_Maps(const LinearTables& tables, std::size_t position, Image& image);
std::size_t Put_General_Parameters(const GeneralParameters& gp, std::size_t position, Image& image);
std::size_t Put_Default_Values(const LinearTables& tables, std::size_t position, Image& image);

} // namespace kw::compiler
