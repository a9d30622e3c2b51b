// SPDX-License-Identifier: MIT
// The root classes every platform object derives from.
#pragma once

class TObject {
 public:
  virtual ~TObject() = default;
};

// An object that may be owned by another (the application owns its forms).
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* Owner) : Owner_(Owner) {}
  TComponent* Owner() const { return Owner_; }

 private:
  TComponent* Owner_;
};
