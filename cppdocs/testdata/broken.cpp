// A source that does not parse.
namespace app {

struct Broken {
  int missing
};

}  // namespace app
