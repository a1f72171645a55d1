#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace synth {

// libsndfile gives each Ogg stream a serial number from the clock, so two encodings of the same
// samples differ in those four bytes of every page (and so in each page's checksum). This sets
// every page's serial to `serial` and recomputes its checksum; the file then depends on its
// samples alone. Returns an error message, or empty when the bytes were a well-formed Ogg file.
std::string FixOggSerial(std::vector<unsigned char>& bytes, std::uint32_t serial);

}  // namespace synth
