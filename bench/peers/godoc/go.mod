module quarn.dev/bench/peers/godoc

go 1.19
