unit Alpha;
interface
implementation
end.
