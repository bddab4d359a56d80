#pragma once
// Names of speaker models and monitor tasks as the tabs show them.
namespace nym {

// The model name of a model type; types without a name (and any type outside
// 0..34) give a single space.
const char* ModelName(int type);
// The monitor task's name; ids outside 0..17 give "No task".
const char* TaskName(int task);

}  // namespace nym
