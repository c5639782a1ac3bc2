/*
 * Turns a tree of nodes into a layout description by depth-first recursion, with one group for the
 * root list and one for each group node. All levels add their groups and text boxes to the same
 * spec, shape leaves share the single shape 10, and each requested scene points at the root group.
 */
#include "Fixtures/FloTreeWriter.h"

namespace ZKTest {

namespace FloTreeWriterImpl {

// The timeline event that stops the group's playback.
constexpr zk_uint32 kFloStopEvent = 1;

// The frame at which the label at index starts.
zk_uint16 LabelStart(size_t index) { return static_cast<zk_uint16>(1 + 10 * index); }

class Writer {
public:
    explicit Writer(const FloTreeOptions& options) : m_options(options) {}

    FloFileSpec Write(const std::vector<FloTreeNode>& roots) {
        m_spec = FloFileSpec();
        m_spec.shapes = {{10, {FloQuadSpec{}}}};
        const zk_uint32 root = AddGroup(roots);
        for (const zk_uint32 id : m_options.sceneIds) m_spec.scenes.push_back({id, root, 0, 0});
        return m_spec;
    }

private:
    // Answers the group's index; its id is index + 1.
    zk_uint32 AddGroup(const std::vector<FloTreeNode>& children) {
        const zk_uint32 index = static_cast<zk_uint32>(m_spec.groups.size());
        // Claims the index before the recursion, so the root stays at 0. The group itself is built
        // in a local, since adding children can move the vector's elements.
        m_spec.groups.emplace_back();
        FloGroupSpec group;
        group.id = static_cast<zk_uint16>(index + 1);
        // Ten frames per label and ten spare: three labels start at 1, 11 and 21 in a group of 40
        // frames.
        group.frameCount = 10 * static_cast<zk_uint32>(m_options.labels.size()) + 10;
        group.hasLabels = true;
        group.hasEvents = true;
        for (size_t i = 0; i < m_options.labels.size(); ++i) {
            group.labels.push_back({m_options.labels[i], LabelStart(i)});
            // The stop falls on the label's tenth frame: a held label starting at 11 stops at 20,
            // just before the next one begins.
            for (const zk_uint32 held : m_options.holdLabels)
                if (held == m_options.labels[i])
                    group.events.push_back({kFloStopEvent, static_cast<zk_uint16>(LabelStart(i) + 9), 0});
        }
        FloPartSpec late;
        late.elementId = 10;
        late.startFrame = 5;
        group.parts.push_back(late);
        for (const FloTreeNode& child : children) {
            FloPartSpec part;
            part.lookupId = child.id;
            // Text is tested first, so a text node's children are not written.
            if (child.text) {
                FloTextBoxSpec box = m_options.textBox;
                box.id = static_cast<zk_uint16>(m_spec.textBoxes.size() + 1);
                m_spec.textBoxes.push_back(box);
                part.kind = 8;
                part.elementId = box.id;
            } else if (!child.children.empty() || child.group) {
                part.kind = 4;
                // AddGroup answers an index, while parts name groups by id, hence the 1 added.
                part.elementId = static_cast<zk_uint16>(AddGroup(child.children) + 1);
            } else {
                part.kind = 1;
                part.elementId = 10;
            }
            group.parts.push_back(part);
        }
        // Placed by index: the children's groups were added behind this one meanwhile.
        m_spec.groups[index] = group;
        return index;
    }

    // Held by reference, so the options must outlive the Writer; FloTreeSpec uses it within a
    // single expression.
    const FloTreeOptions& m_options;
    FloFileSpec m_spec;
};

}  // namespace FloTreeWriterImpl

FloFileSpec FloTreeSpec(const std::vector<FloTreeNode>& roots, const FloTreeOptions& options) {
    return FloTreeWriterImpl::Writer(options).Write(roots);
}

}  // namespace ZKTest
