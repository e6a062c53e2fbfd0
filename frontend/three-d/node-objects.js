import {
  BoxGeometry, Mesh, MeshLambertMaterial, OctahedronGeometry, SphereGeometry, Sprite, SpriteMaterial,
  SRGBColorSpace, TextureLoader,
} from 'three';

// The scene objects of 3D nodes, built and restyled from their descriptions
// (node-looks.js).
const GEOMETRIES = {
  octahedron: () => new OctahedronGeometry(10),
  box: () => new BoxGeometry(16, 16, 16),
  sphere: () => new SphereGeometry(8, 20, 14),
};
const ALPHA_TEST = 0.02;

// Textures of one build of the scene, one per data URL, so that nodes with
// the same icon or image decode it once.
export function createTextureCache() {
  const loader = new TextureLoader();
  const textures = new Map();
  return {
    get(url) {
      let texture = textures.get(url);
      if (!texture) {
        texture = loader.load(url);
        texture.colorSpace = SRGBColorSpace;
        textures.set(url, texture);
      }
      return texture;
    },
    clear: () => textures.clear(),
  };
}

export function styleVisualSprite(sprite, description) {
  sprite.material.color.set(description.color);
  sprite.material.opacity = description.opacity;
  sprite.scale.set(description.width, description.height, 1);
}

export function makeVisualSprite(description, textures) {
  const material = new SpriteMaterial({
    map: textures.get(description.texture),
    transparent: true,
    depthWrite: false,
    alphaTest: ALPHA_TEST,
    toneMapped: false,
  });
  const sprite = new Sprite(material);
  styleVisualSprite(sprite, description);
  return sprite;
}

export function styleNodeMesh(mesh, description) {
  mesh.material.color.set(description.color);
  mesh.material.emissive.set(description.emissive);
  mesh.material.emissiveIntensity = description.emissiveIntensity;
  mesh.scale.setScalar(description.scale);
}

function makeNodeMesh(description) {
  const mesh = new Mesh(GEOMETRIES[description.kind](), new MeshLambertMaterial());
  styleNodeMesh(mesh, description);
  return mesh;
}

export function makeNodeObject(description, textures) {
  return description.kind === 'sprite' ? makeVisualSprite(description, textures) : makeNodeMesh(description);
}

// A sprite is restyled only from a sprite's description and a mesh from a
// mesh's: the kind of a node's object changes only with a new build.
export function styleNodeObject(object, description) {
  if (object.isSprite && description.kind === 'sprite') styleVisualSprite(object, description);
  else if (object.isMesh && description.kind !== 'sprite') styleNodeMesh(object, description);
}

// Sprites share three's one sprite geometry, which is not theirs to free.
export function disposeNodeObject(object) {
  if (object.isMesh) object.geometry.dispose();
  object.material.map?.dispose();
  object.material.dispose();
}
