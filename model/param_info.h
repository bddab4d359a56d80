#pragma once
// The parameter registry: parameters by index, as a plug-in host
// lists them, with the conversions between the normalised value (0..1, what
// the controls carry) and the plain value. Mode 0 holds the master volume only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nym {

// Scales (the descriptor's scale word); any other value is linear.
enum ParamScale : int32_t { kScaleLinear = 0, kScaleInteger = 1, kScaleLogarithmic = 4, kScaleQuadratic = 6 };

// Pure conversions of one scale over the plain range a..b.
// To plain: logarithmic a*(b/a)^v (b exactly at v == 1); quadratic v^2*(b-a)+a;
// integer (b-a)*v+a rounded half away from zero; linear (b-a)*v+a.
double ScaleToPlain(double normalised, int32_t scale, double a, double b);
// To normalised: logarithmic (ln x - ln a)/(ln b - ln a) limited to 0..1;
// quadratic sqrt((x-a)/(b-a)); integer and linear limit x to a..b first, give 0
// when b == a, and the integer scale rounds through ScaleToPlain.
double ScaleToNormalised(double plain, int32_t scale, double a, double b);

// One parameter, held by value. Built from its fields in this order:
// id, name, unit, minimum, maximum, third bound, initial value, scale, options.
struct CQMXParamDescriptor {
    CQMXParamDescriptor(uint32_t id, std::string name, std::string unit, double minimum, double maximum,
                        double thirdBound, double initial, int32_t scale, uint32_t option0, uint32_t option1,
                        uint32_t option2);

    uint32_t id;
    double normalised;         // current value 0..1, from the initial value
    double initial;            // plain initial value
    double initialNormalised;  // the initial value through the scale
    double plain;              // current plain value, from the initial value
    double minimum;            // plain value at normalised 0
    double maximum;            // plain value at normalised 1
    double thirdBound;         // stored and copied; nothing depends on it
    std::vector<std::string> units;  // one entry, the unit text
    std::string name;
    int32_t scale;
    uint32_t options[3];       // stored and copied; nothing depends on them
};

using ParamMap = std::map<uint32_t, CQMXParamDescriptor>;

// The registry interface. The operations are in their slot order; the
// defaults are what the interface itself does.
class IQMXParamInfoInterface {
public:
    virtual ~IQMXParamInfoInterface() = default;
    // Slot 0: the descriptor at `index`, or null.
    virtual const CQMXParamDescriptor* Descriptor(uint32_t index) const = 0;
    // Slot 1: a two-argument hook; does nothing.
    virtual void Hook(uint32_t /*index*/, double /*value*/) {}
    // Slot 2: the parameter map; empty.
    virtual ParamMap ParameterMap() const { return {}; }
    // Slot 3: number of parameters.
    virtual uint32_t Count() const { return 0; }
    // Slot 4.
    virtual bool IsValid() const { return false; }
    // Slot 5: the id of the first parameter.
    virtual uint32_t FirstId() const { return 0; }
    // Slot 6: the plain value of `normalised` on the parameter's scale; the input
    // unchanged when `index` has no descriptor.
    virtual double ToPlain(uint32_t index, double normalised) const;
    // Slot 7: the reverse; the input unchanged when `index` has no descriptor.
    virtual double ToNormalised(uint32_t index, double plain) const;
};

// The registry of the application: mode 0 holds index 0 "Mater Volume" (that spelling
// kept), linear 0..1, initial 0; any other mode is empty.
class CQMXNymSoftParamInfo final : public IQMXParamInfoInterface {
public:
    explicit CQMXNymSoftParamInfo(int32_t mode);
    ~CQMXNymSoftParamInfo() override;

    const CQMXParamDescriptor* Descriptor(uint32_t index) const override;
    ParamMap ParameterMap() const override;
    uint32_t Count() const override;
    bool IsValid() const override { return true; }
    uint32_t FirstId() const override;

private:
    struct Table {
        ParamMap byId;       // descriptors ordered by id
        ParamMap secondary;  // what ParameterMap returns; nothing fills it
    };
    std::unique_ptr<Table> table_;
};

}  // namespace nym
