/*
 * Feeds register definition text through loadSpiRegs into two maps, one from name to address and
 * one from address to a list of names, then queries both through getSpiRegAddr and getSpiRegName.
 * A lookup depends on the maps a load has filled before it, so the tests load first. Rejected
 * input is checked by the exact text or the prefix of its exception.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <functional>
#include <stdexcept>

#include "streamgen/SpiRegs.h"

using namespace Corvane::StreamGen;

namespace {

// Turns a thrown invalid_argument into its text, so that one EXPECT_EQ checks both that the call
// failed and why. An exception of another type passes through and fails the test.
std::string errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "<no error>";
}

struct Tables {
    SpiRegNameMap names;
    SpiRegAddressMap addresses;
};

Tables load(const std::string& text)
{
    Tables t;
    std::istringstream in(text);
    SpiRegs::loadSpiRegs(in, t.names, t.addresses);
    return t;
}

} // namespace

TEST(SpiRegs, LoadsTheSmallTableFile)
{
    std::ifstream f(STREAMGEN_TEST_DATA "/spi_small.tv", std::ios::binary);
    ASSERT_TRUE(f.is_open());
    Tables t;
    SpiRegs::loadSpiRegs(f, t.names, t.addresses);
    EXPECT_EQ(t.names.size(), 6u);
    EXPECT_EQ(SpiRegs::getSpiRegAddr(t.names, "ADDR_SPI_CORE_DMA_REGISTERS_DMA_CONFIG0"), 0x0010);
    EXPECT_EQ(SpiRegs::getSpiRegAddr(t.names, "ADDR_SPI_RX2_ADC_LP_VCOADC_DIG_CORRGEN_CTRL"), 0x3F37);
    EXPECT_EQ(SpiRegs::getSpiRegAddr(t.names, "3F37"), 0x3F37);
    EXPECT_EQ(SpiRegs::getSpiRegAddr(t.names, "0x10"), 0x0010);
    EXPECT_EQ(SpiRegs::getSpiRegName(t.addresses, 0x0600, "_TX_"), "ADDR_SPI_TX1_CORE_TX_QEC_REGISTERS_TX_TXQEC_RDATA0");
    EXPECT_EQ(errorOf([&] { SpiRegs::getSpiRegName(t.addresses, 0x4000, "_CORE_"); }),
              "SPI address 0x4000 not found in SPI Reg Dictionary");
}

TEST(SpiRegs, DuplicatesAndSharedAddresses)
{
    Tables t = load("parameter A_TX_X = 0100\n"
                    "parameter A_TX_X = 0200\n"
                    "parameter B_CORE_Y = 0100\n"
                    "parameter C_RX_Z = 0300\n"
                    "parameter D_TX_Z = 0300\n"
                    "parameter E_ORX_W = 0400\n"
                    "parameter F_TX_W = 0400\n");
    EXPECT_EQ(t.names.at("A_TX_X"), 0x0100); // first definition wins
    // The repeated name is still listed under its second address, so the two maps are not
    // inverses: A_TX_X looks up as 0x0100, yet 0x0200 leads back to A_TX_X.
    EXPECT_EQ(t.addresses.at(0x0200), (std::vector<std::string>{"A_TX_X"}));
    EXPECT_EQ(t.addresses.at(0x0100), (std::vector<std::string>{"A_TX_X", "B_CORE_Y"}));
    EXPECT_EQ(SpiRegs::getSpiRegName(t.addresses, 0x0100, "_CORE_"), "B_CORE_Y");
    EXPECT_EQ(SpiRegs::getSpiRegName(t.addresses, 0x0100, "_TX_"), "A_TX_X");
    // No name with the slice: the first without any slice marker.
    EXPECT_EQ(SpiRegs::getSpiRegName(t.addresses, 0x0300, "_CORE_"), "C_RX_Z");
    // E_ORX_W does not contain "_RX_", since an O stands before the R, so neither name matches the
    // slice and neither serves as fallback. The address is printed without leading zeros.
    EXPECT_EQ(errorOf([&] { SpiRegs::getSpiRegName(t.addresses, 0x0400, "_RX_"); }),
              "SPI address 0x400 cannot be mapped to a slice. Incorrect or missing slice ID in reg name.");
}

TEST(SpiRegs, NonDefinitionLinesAreIgnored)
{
    Tables t = load(" parameter A = 0001\nParameter B = 0002\n// parameter C = 0003\n\nparameter D = 0004");
    EXPECT_EQ(t.names.size(), 1u);
    EXPECT_EQ(t.names.at("D"), 4);
}

TEST(SpiRegs, BadDefinitionLeavesMapsUntouched)
{
    Tables t = load("parameter KEEP = 0001\n");
    // The first text has a valid line before the bad one, which shows that a load is all or
    // nothing: OK must not appear in the maps.
    for (const char* bad : {"parameter OK = 0002\nparameter  X = 0001\n", "parameter Y = ZZZZ\n", "parameter Z =\n",
                            "parameter\n"}) {
        std::istringstream in(bad);
        std::string msg = errorOf([&] { SpiRegs::loadSpiRegs(in, t.names, t.addresses); });
        EXPECT_EQ(msg.rfind("Can't load SPI reg map: ", 0), 0u) << bad << " -> " << msg;
        EXPECT_EQ(t.names.size(), 1u);
        EXPECT_EQ(t.names.count("KEEP"), 1u);
    }
}

TEST(SpiRegs, AddressTokenMustBeANameOrAWholeNumber)
{
    Tables t = load("parameter ADDR_SPI_CORE_X = 0010\n");
    // The value wraps to 16 bits, so -1 becomes 0xFFFF.
    EXPECT_EQ(SpiRegs::getSpiRegAddr(t.names, "-1"), 0xFFFF);
    EXPECT_EQ(SpiRegs::getSpiRegAddr(t.names, "0X1f"), 0x001F);
    // A misspelt name that starts with hex digits must not become an address.
    for (const char* token : {"ADDR_SPI_CORE_Y", "BAD_NAME", "12G", "NOT_A_REG", "addr_spi_core_x"})
        EXPECT_EQ(errorOf([&] { SpiRegs::getSpiRegAddr(t.names, token); }),
                  std::string("SPI Register name ") + token + " was not found in SPI Address look up table");
}
