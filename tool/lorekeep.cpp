/*
 * Hands the registry command's arguments unchanged to the lorekeep generator, whose error becomes
 * the command's own result.
 */
#include "lorekeep/generate/generate.hpp"
#include "tool/tools.hpp"

namespace quarn::tools {

errors::Error Lorekeep(std::ostream& out, const std::string& packageName,
                       const reflect::Variadic<std::string>& gopaths) {
  return lorekeep::generate::GenerateRegistry(out, packageName, gopaths);
}

}  // namespace quarn::tools
