# The help layout over arbitrary documentation models.
quarn_fuzz(help_layout_fuzz SOURCES ../fuzz/help_layout_fuzz.cpp DEPS quarn::quarn)
