/*
 * Registers the five service component types, each under a string equal to its class name; the
 * string is separate, so renaming a class does not change it.
 */
#include "services/ServiceTypes.h"

#include "platform/core/TypeRegistry.h"
#include "services/AdManager.h"
#include "services/AdNetworkAds.h"
#include "services/AnalyticsIntegration.h"
#include "services/NEWReward.h"
#include "services/mobilenotifs.h"

namespace qv::game {

void register_services_types(TypeRegistry& registry) {
  registry.add<AdNetworkAds>("AdNetworkAds");
  registry.add<AdManager>("AdManager");
  registry.add<NEWReward>("NEWReward");
  registry.add<mobilenotifs>("mobilenotifs");
  registry.add<AnalyticsIntegration>("AnalyticsIntegration");
}

}  // namespace qv::game
