#pragma once

#include <string>

#include "platform/base/result.hpp"

namespace gridline {

// A linked vertex + fragment shader program; the GL name, 0 when empty.
class GlProgram {
 public:
  static Result<GlProgram> Build(const char* vertexSource, const char* fragmentSource);
  GlProgram() = default;
  GlProgram(GlProgram&& o) noexcept : id_(o.id_) { o.id_ = 0; }
  GlProgram& operator=(GlProgram&& o) noexcept;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram();

  unsigned id() const { return id_; }
  int Uniform(const char* name) const;

 private:
  explicit GlProgram(unsigned id) : id_(id) {}
  unsigned id_ = 0;
};

}  // namespace gridline
