/*
 * Checks DeviceSystem, which keeps a settings record and, beside it, the duplex choice the record
 * was derived from. Several duplex choices share one record mode, so the tests look at both
 * values. Setters write to the record without range checks, while an unknown duplex choice throws
 * and is counted in the static lists of ErrorHandler. Those lists outlive a single test, so their
 * sizes are compared before and after.
 */
#include "talvik/DeviceSystem.h"

#include "talvik/ErrorHandler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Corvane::Talvik::Native;

namespace {

// The main constructor puts this value in each entry of both modulus arrays.
constexpr std::uint32_t kModulus = 0x7FFFF1; // 2^23 - 15

TEST(DeviceSystem, MainConstructorGivesDeviceDefaults)
{
    const DeviceSystem system(Duplex(2), true);
    const cvn_talvik_DeviceSysConfig& c = system.sysConfig;
    // Duplex 2 gives mode 0, just as duplex 0 does, so the record alone cannot tell which was
    // chosen; duplex_ keeps that.
    EXPECT_EQ(c.duplexMode, cvn_talvik_DuplexMode(0));
    EXPECT_EQ(system.duplex_, Duplex(2));
    EXPECT_TRUE(c.warmBootEnable);
    EXPECT_EQ(c.fhModeOn, 0);
    EXPECT_EQ(c.numDynamicProfiles, cvn_talvik_NumDynamicProfiles(1));
    EXPECT_EQ(c.mcsMode, cvn_talvik_McsMode(0));
    EXPECT_EQ(c.mcsInterfaceType, cvn_talvik_SsiType(0));
    EXPECT_EQ(c.adcTypeMonitor, cvn_talvik_AdcType(1));
    EXPECT_EQ(c.pllLockTime_us, 750);
    EXPECT_EQ(c.pllPhaseSyncWait_us, 0);
    for (std::uint32_t m : c.pllModulus.modulus)
        EXPECT_EQ(m, kModulus);
    for (std::uint32_t m : c.pllModulus.dmModulus)
        EXPECT_EQ(m, kModulus);

    EXPECT_EQ(system.numDynamicProfiles(), cvn_talvik_NumDynamicProfiles(1));
    EXPECT_EQ(system.pllLockTime_us(), 750);
}

TEST(DeviceSystem, DuplexModeFollowsDuplex)
{
    const struct
    {
        int duplex;
        unsigned mode;
    } cases[] = {{0, 0}, {1, 1}, {2, 0}};
    for (const auto& c : cases)
    {
        const DeviceSystem system(Duplex(c.duplex), false);
        EXPECT_EQ(system.sysConfig.duplexMode, cvn_talvik_DuplexMode(c.mode)) << c.duplex;
        EXPECT_FALSE(system.sysConfig.warmBootEnable);
    }
}

TEST(DeviceSystem, UnknownDuplexIsABrokenContract)
{
    const auto exceptionsBefore = ErrorHandler::exceptions_.size();
    const auto messagesBefore = ErrorHandler::messages_.size();
    try
    {
        // 3 is the first value above the accepted choices 0 to 2.
        DeviceSystem system(Duplex(3), false);
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_NE(std::string(e.what()).find("Unrecognized duplex."), std::string::npos) << e.what();
    }
    // A broken contract adds to the exception list only; the message list must not grow.
    EXPECT_EQ(ErrorHandler::exceptions_.size(), exceptionsBefore + 1);
    EXPECT_EQ(ErrorHandler::messages_.size(), messagesBefore);

    // The setter stores the choice first and keeps the previous mode.
    DeviceSystem system(Duplex(1), false);
    EXPECT_THROW(system.duplex(Duplex(-1)), std::runtime_error);
    // After the throw duplex_ holds -1 while the mode is still the 1 derived from the earlier
    // choice, so code that catches the exception must not infer one from the other.
    EXPECT_EQ(system.duplex_, Duplex(-1));
    EXPECT_EQ(system.sysConfig.duplexMode, cvn_talvik_DuplexMode(1));
}

TEST(DeviceSystem, SettersStoreUncheckedAndCutTo16Bits)
{
    DeviceSystem system(Duplex(0), false);
    // 70000 - 65536 = 4464: the value wraps to 16 bits and no error is raised.
    system.pllLockTime_us(70000);
    EXPECT_EQ(system.pllLockTime_us(), 4464);
    system.pllPhaseSyncWait_us(65536 + 5);
    EXPECT_EQ(system.pllPhaseSyncWait_us(), 5);
    system.fhModeOn(1);
    system.numDynamicProfiles(cvn_talvik_NumDynamicProfiles(4));
    system.mcsMode(cvn_talvik_McsMode(2));
    system.mcsInterfaceType(cvn_talvik_SsiType(2));
    system.warmBootEnable(true);
    EXPECT_EQ(system.fhModeOn(), 1);
    EXPECT_EQ(system.numDynamicProfiles(), cvn_talvik_NumDynamicProfiles(4));
    EXPECT_EQ(system.mcsMode(), cvn_talvik_McsMode(2));
    EXPECT_EQ(system.sysConfig.mcsInterfaceType, cvn_talvik_SsiType(2));
    EXPECT_TRUE(system.sysConfig.warmBootEnable);
    // Nothing else moved.
    EXPECT_EQ(system.sysConfig.adcTypeMonitor, cvn_talvik_AdcType(1));
    EXPECT_EQ(system.sysConfig.pllModulus.dmModulus[1], kModulus);
}

TEST(DeviceSystem, RecordConstructorAndDefault)
{
    // Value initialization zeroes the record, so just the three fields set below differ from zero.
    cvn_talvik_DeviceSysConfig config{};
    config.duplexMode = cvn_talvik_DuplexMode(1);
    config.pllLockTime_us = 91;
    config.pllModulus.modulus[4] = 12345;
    const DeviceSystem loaded(config);
    EXPECT_EQ(loaded.sysConfig.duplexMode, cvn_talvik_DuplexMode(1));
    EXPECT_EQ(loaded.pllLockTime_us(), 91);
    EXPECT_EQ(loaded.sysConfig.pllModulus.modulus[4], 12345u);
    // Loading a record does not work back from its mode: the mode is 1, yet duplex_ stays at its
    // default 0.
    EXPECT_EQ(loaded.duplex_, Duplex(0));

    // The default constructor leaves zeros, not the device defaults of the main constructor: the
    // lock time is 0 instead of 750 and the ADC type 0 instead of 1.
    const DeviceSystem empty;
    EXPECT_EQ(empty.sysConfig.pllLockTime_us, 0);
    EXPECT_EQ(empty.sysConfig.adcTypeMonitor, cvn_talvik_AdcType(0));
    EXPECT_EQ(empty.duplex_, Duplex(0));
}

} // namespace
