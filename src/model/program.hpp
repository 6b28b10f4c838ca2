// Which of the two programs is running. The rules' windows differ a little between them, and
// so does the About box.
#pragma once

namespace model {

enum class Program { Assembler, Calculator };

} // namespace model
