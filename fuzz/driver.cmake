# The whole driver from arbitrary argument lists, environments and configuration files.
quarn_fuzz(driver_fuzz SOURCES ../fuzz/driver_fuzz.cpp DEPS quarn::quarn)
