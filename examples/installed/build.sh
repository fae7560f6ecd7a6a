PREFIX=/some/prefix   # what `cmake --install build --prefix` was given

# With pkg-config
export PKG_CONFIG_PATH="$PREFIX/lib/pkgconfig"
c++ -std=c++17 main.cpp $(pkg-config --cflags --libs talvik-profile-gen) -Wl,-rpath,"$PREFIX/lib" -o cpp-example
cc main.c $(pkg-config --cflags --libs selvo-iio) -Wl,-rpath,"$PREFIX/lib" -o c-example

# Without it
cc main.c -I"$PREFIX/include" -L"$PREFIX/lib" -lselvo-iio -Wl,-rpath,"$PREFIX/lib" -o c-example-plain
