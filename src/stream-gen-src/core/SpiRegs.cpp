/*
 * Reads register definitions from text into two maps, name to address and address to names, and
 * answers lookups in both directions. loadSpiRegs fills the maps its caller owns; getSpiRegAddr
 * and getSpiRegName search such maps and throw invalid_argument when nothing fits.
 */
#include "streamgen/SpiRegs.h"

#include <stdexcept>

#include "core/HexNumber.h"
#include "streamgen/Utils.h"

using Corvane::Utilities::Utils;

namespace Corvane {
namespace StreamGen {

void SpiRegs::loadSpiRegs(std::istream& text, SpiRegNameMap& nameToAddress, SpiRegAddressMap& addressToNames)
{
    SpiRegNameMap names;
    SpiRegAddressMap addresses;
    std::string line;
    while (std::getline(text, line)) {
        // A bare "parameter" passes this filter so that it reports a missing address instead of
        // being skipped.
        if (line.compare(0, 10, "parameter ") != 0 && line != "parameter")
            continue;
        // Fields apart by single spaces: "parameter", the name, "=", the address.
        std::string_view field[4];
        size_t count = 0;
        const std::string_view rest(line);
        // "parameter FOO = 1A2" gives FOO in field[1] and 1A2 in field[3]. A double space makes an
        // empty field and shifts the rest; text after the fourth field is ignored.
        for (size_t pos = 0; count < 4;) {
            const size_t end = rest.find(' ', pos);
            field[count++] = rest.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
            if (end == std::string_view::npos)
                break;
            pos = end + 1;
        }
        if (count < 4)
            throw std::invalid_argument("Can't load SPI reg map: definition without an address: " + line);
        int64_t value = 0;
        if (!detail::readHexPrefix(field[3], value))
            throw std::invalid_argument("Can't load SPI reg map: not a hexadecimal address: " +
                                        std::string(field[3]));
        const uint16_t address = static_cast<uint16_t>(value);
        const std::string name(field[1]);
        // For a repeated name the first address stands, but the reverse map lists the name under
        // each address given.
        names.emplace(name, address);
        addresses[address].push_back(name);
    }
    // Swapped in after the whole text was read, so an error leaves the caller's maps unchanged.
    // Earlier contents are replaced, not merged.
    nameToAddress.swap(names);
    addressToNames.swap(addresses);
}

// A known name wins over a number, so a register called ABC is found by its name.
uint16_t SpiRegs::getSpiRegAddr(const SpiRegNameMap& nameToAddress, std::string_view token)
{
    auto it = nameToAddress.find(std::string(token));
    if (it != nameToAddress.end())
        return it->second;
    // Only a token that is a number as a whole: a misspelt name that merely
    // starts with hex digits must not turn into an address.
    int64_t value = 0;
    if (detail::readHexWhole(token, value))
        return static_cast<uint16_t>(value);
    throw std::invalid_argument("SPI Register name " + std::string(token) +
                                " was not found in SPI Address look up table");
}

std::string SpiRegs::getSpiRegName(const SpiRegAddressMap& addressToNames, uint16_t address,
                                   const std::string& slicePrefix)
{
    auto it = addressToNames.find(address);
    if (it == addressToNames.end() || it->second.empty())
        throw std::invalid_argument("SPI address 0x" + Utils::toStringHex(address, 0, true) +
                                    " not found in SPI Reg Dictionary");
    const auto& list = it->second;
    if (list.size() == 1)
        return list.front();
    // Several names share the address: the first that contains slicePrefix wins, else the first
    // without a _TX_, _ORX_ or _CORE_ mark. A sole name was returned above without a look at the
    // prefix.
    for (const auto& n : list)
        if (n.find(slicePrefix) != std::string::npos)
            return n;
    for (const auto& n : list)
        if (n.find("_TX_") == std::string::npos && n.find("_ORX_") == std::string::npos &&
            n.find("_CORE_") == std::string::npos)
            return n;
    throw std::invalid_argument("SPI address 0x" + Utils::toStringHex(address, 0, true) +
                                " cannot be mapped to a slice. Incorrect or missing slice ID in reg name.");
}

} // namespace StreamGen
} // namespace Corvane
