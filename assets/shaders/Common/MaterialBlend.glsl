// Blend factors and operation taken from the material ints _SrcBlend, _DstBlend and _BlendOp,
// alpha blending (SrcAlpha, OneMinusSrcAlpha, Add) unless a material sets them. Included before
// the stages.
#pragma blend [_SrcBlend] [_DstBlend]
#pragma blendop [_BlendOp]
#pragma property int _SrcBlend 5
#pragma property int _DstBlend 10
#pragma property int _BlendOp 0
