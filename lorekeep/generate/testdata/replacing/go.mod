module example.com/replacing

go 1.19

require (
	example.com/UpperCase v1.2.0
	example.com/gone v1.0.0
	example.com/moved v1.0.0
)

replace example.com/gone => ./local/gone

replace example.com/moved v1.0.0 => example.com/fork v1.1.0
