// JSON Schema of the compute quote request body, one line of canonical JSON split here only to fit the page.
#pragma once

#include <string_view>

namespace vorn::sdk::components {

// Holds the JSON Schema for a quote request as a single compile-time string. The compiler joins
// the adjacent raw literals with nothing between them, so a piece may end in the middle of a word
// and the next one carries on from there. The root is a $ref to ComputeQuoteRequest under $defs,
// and the other definitions are reached from it by further $ref links.
inline constexpr std::string_view kCreateComputeQuoteBodySchema =
    R"json({"$defs":{"ComputePlacement":{"additionalProperties":false,"properties":{"providers":{"items":{"$ref)json"
    R"json(":"#/$defs/ComputeProviderName"},"type":"array","uniqueItems":true},"strategy":{"$ref":"#/$defs/Comp)json"
    R"json(utePlacementStrategy"}},"type":"object"},"ComputePlacementStrategy":{"description":"How the candidat)json"
    R"json(e menu is ordered. providers is an unordered filter over which providers are eligible; strategy alon)json"
    R"json(e decides ordering. capacity_optimized, the default, groups by a curated provider precedence and sor)json"
    R"json(ts by price within each group. lowest_cost orders by price alone across whichever providers remain e)json"
    R"json(ligible.","enum":["capacity_optimized","lowest_cost"],"type":"string"},"ComputePort":{"additionalPro)json"
    R"json(perties":false,"properties":{"container_port":{"maximum":65535,"minimum":1,"type":"integer"},"name":)json"
    R"json({"minLength":1,"type":"string"},"protocol":{"enum":["http","tcp"],"type":"string"}},"required":["nam)json"
    R"json(e","container_port","protocol"],"type":"object"},"ComputeProviderName":{"description":"Opaque comput)json"
    R"json(e-provider identifier. Supported values are deployment-specific.","minLength":1,"type":"string"},"Co)json"
    R"json(mputeQuoteRequest":{"additionalProperties":false,"properties":{"access":{"additionalProperties":fals)json"
    R"json(e,"properties":{"ssh":{"type":"boolean"}},"type":"object"},"compute":{"$ref":"#/$defs/ComputeRequest)json"
    R"json("},"container":{"additionalProperties":false,"properties":{"image":{"type":"string"},"image_pull_sec)json"
    R"json(ret":{"minLength":1,"type":"string"},"ports":{"items":{"$ref":"#/$defs/ComputePort"},"type":"array"})json"
    R"json(},"required":["image"],"type":"object"},"placement":{"$ref":"#/$defs/ComputePlacement"},"resource_ty)json"
    R"json(pe":{"$ref":"#/$defs/ComputeResourceType"},"service":{"additionalProperties":false,"properties":{"sc)json"
    R"json(aling":{"$ref":"#/$defs/ComputeScalingInput"},"volume":{"$ref":"#/$defs/ComputeVolumeInput"}},"type")json"
    R"json(:"object"}},"required":["resource_type","compute","container"],"type":"object"},"ComputeRequest":{"a)json"
    R"json(dditionalProperties":false,"properties":{"accelerator":{"type":"string"},"ephemeral_disk_gb":{"minim)json"
    R"json(um":1,"type":"integer"},"gpu_count":{"description":"Attached GPUs. Zero is valid only for CPU-class )json"
    R"json(catalogue entries and required for one.","maximum":8,"minimum":0,"type":"integer"},"instance_count":)json"
    R"json({"description":"Identical cooperating execution instances per allocation. Omission means one.","mini)json"
    R"json(mum":1,"type":"integer"},"interconnect":{"type":"string"},"vcpu_count":{"description":"Requested vCP)json"
    R"json(Us. A general capability-gated axis honored only by backends that support it; a backend that bundles)json"
    R"json( CPU with the GPU rejects it. Required for a CPU-class accelerator, where memory follows the family')json"
    R"json(s per-vCPU ratio.","minimum":1,"type":"integer"}},"required":["accelerator","gpu_count","ephemeral_d)json"
    R"json(isk_gb"],"type":"object"},"ComputeResourceType":{"enum":["job","service"],"type":"string"},"ComputeS)json"
    R"json(calingInput":{"additionalProperties":false,"properties":{"idle_timeout_seconds":{"minimum":1,"type":)json"
    R"json("integer"},"max_replicas":{"minimum":1,"type":"integer"},"min_replicas":{"minimum":0,"type":"integer)json"
    R"json("},"target_concurrency_per_replica":{"maximum":10000,"minimum":1,"type":"integer"}},"required":["min)json"
    R"json(_replicas","max_replicas","idle_timeout_seconds"],"type":"object"},"ComputeVolumeDataInput":{"additi)json"
    R"json(onalProperties":false,"properties":{"path":{"minLength":1,"type":"string"},"revision":{"type":"strin)json"
    R"json(g"},"type":{"enum":["huggingface","git"],"type":"string"},"url":{"format":"uri","pattern":"^https://)json"
    R"json(","type":"string"}},"required":["type","url","path"],"type":"object"},"ComputeVolumeInput":{"additio)json"
    R"json(nalProperties":false,"properties":{"data":{"items":{"$ref":"#/$defs/ComputeVolumeDataInput"},"type":)json"
    R"json("array"},"mount_path":{"pattern":"^/","type":"string"},"size_gb":{"minimum":1,"type":"integer"}},"re)json"
    R"json(quired":["size_gb","mount_path"],"type":"object"}},"$ref":"#/$defs/ComputeQuoteRequest","$schema":"h)json"
    R"json(ttps://json-schema.org/draft/2020-12/schema"})json";

}  // namespace vorn::sdk::components
