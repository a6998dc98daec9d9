// The window, with the data file it opens: the command line only says what it does not take.
#include "climodes.h"
#include "mode.h"
#include "refusals.h"

namespace {
class Window : public Mode {
  public:
    const ModeForm& Form() const override {
        static const ModeForm form{"window", "[файл.dbp]", {}, {}};
        return form;
    }
    // When no option names another mode.
    bool Claims(const Given& g) const override {
        for (const auto& m : g.Modes())
            if (m->Key() && g.Set(*m->Key())) return false;
        return true;
    }
    std::optional<QString> WindowFile() const override { return file_; }
    int Run(const RunContext&) const override { return 2; }  // the program opens the window

  protected:
    Error Refuse(const Given& g, const std::vector<const Option*>& strays) const override {
        if (Error e = RefuseChromatogramOptions(g)) return e;
        // What the calculations take, the uncertainty said apart.
        const std::vector<const Option*> uncertainty = {&opt::uncertainty, &opt::replicates};
        const auto rest = Without(Without(TakenBy(g, {"batch"}), Taken()), uncertainty);
        if (AnyGiven(g, rest)) return BelongTo(rest, "--calc и --batch");
        for (const Option* o : uncertainty)
            if (g.Set(*o)) return BelongTo({o}, "--calc и --batch");
        return Mode::Refuse(g, strays);
    }
    Error ReadArgs(const QStringList& args) override {
        if (args.size() > 1) return "Окну можно передать только один файл данных";
        if (!args.isEmpty()) file_ = args[0];
        return {};
    }

  private:
    QString file_;
};
}  // namespace

std::unique_ptr<Mode> WindowMode() {
    return std::make_unique<Window>();
}
